// Start-up of the program; the run itself comes with the run driver.
int main() {
  return 0;
}

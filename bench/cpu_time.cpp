// Runs one command and prints what the system counted for it: CPU time
// (user + system), wall time, both in seconds, and peak resident memory in
// kB, on one line. The command's standard input and output can be files, and
// it can run in another directory, so no shell is started (and counted).
//
//   cpu_time [-d DIR] [-i FILE] [-o FILE] -- COMMAND [ARG ...]
//
// Built by bench/cpu_bench.sh with a plain g++ line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

[[noreturn]] void usage() {
  std::fputs("usage: cpu_time [-d DIR] [-i FILE] [-o FILE] -- COMMAND [ARG ...]\n", stderr);
  _exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = nullptr;
  const char* in = nullptr;
  const char* out = nullptr;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) usage();
    if (std::strcmp(argv[i], "-d") == 0)
      dir = argv[i + 1];
    else if (std::strcmp(argv[i], "-i") == 0)
      in = argv[i + 1];
    else if (std::strcmp(argv[i], "-o") == 0)
      out = argv[i + 1];
    else
      usage();
  }
  if (i + 1 >= argc) usage();
  char** command = argv + i + 1;

  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (dir && chdir(dir) != 0) _exit(126);
    if (in) {
      int fd = open(in, O_RDONLY);
      if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
    }
    if (out) {
      int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    }
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage_of_child{};
  if (pid < 0 || wait4(pid, &status, 0, &usage_of_child) < 0) {
    std::perror("cpu_time");
    return 1;
  }
  const double wall = now() - start;
  std::printf("%.6f %.6f %ld\n", seconds(usage_of_child.ru_utime) + seconds(usage_of_child.ru_stime),
              wall, usage_of_child.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

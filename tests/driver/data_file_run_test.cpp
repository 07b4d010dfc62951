// The built program writing the index in a board whose data files anyone
// with the board's account may have put there: FIFOs, links, huge files,
// crafted figures and texts. The run ends at once and well, the index names
// every file it cannot show, and stays small, valid and free of NaN.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "board_fixture.h"

namespace pakstat {
namespace {

using nlohmann::json;
using namespace std::string_literals;

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80       ? 1
                          : lead >> 5 == 6  ? 2
                          : lead >> 4 == 14 ? 3
                          : lead >> 3 == 30 ? 4
                                            : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

class DataFileRun : public BoardFixture {
 protected:
  // The program with --html in the board; its exit status, or -1 when it has
  // not ended within a minute (then it is killed).
  int run_built_program() {
    pid_t pid = fork();
    if (pid == 0) {
      const std::string screen = file("screen");
      if (chdir(path().c_str()) != 0 || !freopen("/dev/null", "r", stdin) ||
          !freopen(screen.c_str(), "w", stdout))
        _exit(127);
      execl(PAKSTAT_BINARY, PAKSTAT_BINARY, "--html", "--keep", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // A data file as the program writes it, with one value replaced.
  std::string month_with(const char* pointer, json value) {
    json data = good_;
    data[json::json_pointer(pointer)] = std::move(value);
    return data.dump();
  }
  json good_;
};

TEST_F(DataFileRun, FilesThatAreNoDataFilesOfThisProgramAreListedAsUnreadable) {
  settings();
  put("LOG.BB", "260301 1000A A1CONNECTED to QX1AA\r\n260301 1005A A1DISCONNECTED fm QX1AA\r\n");
  ASSERT_EQ(run_built_program(), 0);
  good_ = json::parse(get("PAKSTAT.603.json"));

  const std::string big_call(10 << 20, 'Q');
  struct Case {
    std::string file;
    std::string bytes;  // empty: made below
    const char* reason;
  };
  const Case cases[] = {
      {"PAKSTAT.999.json", "", "cannot be read: Not a regular file"},  // a FIFO
      {"PAKSTAT.998.json", "", "cannot be read: Not a regular file"},  // a link to /dev/zero
      {"PAKSTAT.997.json", "", "cannot be read: Not a regular file"},  // a link to a good file
      {"PAKSTAT.996.json", "", "cannot be read: larger than 64 MB"},   // sparse, 65 MB
      {"PAKSTAT.995.json", "", "cannot be read: Not a regular file"},  // a directory
      {"PAKSTAT.901.json", month_with("/year", -2147483648LL),
       "cannot be read: its month or year is out of range"},
      {"PAKSTAT.902.json", month_with("/connects/total", -5),
       "cannot be read: figures are missing, negative or too large"},
      {"PAKSTAT.903.json", month_with("/user_count", 1e39),
       "cannot be read: figures are missing, negative or too large"},
      {"PAKSTAT.904.json", month_with("/callsign", "\x1b[2J\x1b]0;owned\x07"),
       "cannot be read: a text is not as this program writes it"},
      {"PAKSTAT.905.json", month_with("/month_name", std::string("\0", 1)),
       "cannot be read: a text is not as this program writes it"},
      {"PAKSTAT.906.json", month_with("/month", 13),
       "cannot be read: its month or year is out of range"},
  };
  for (const Case& c : cases)
    if (!c.bytes.empty()) put(c.file, c.bytes);
  ASSERT_EQ(mkfifo(file("PAKSTAT.999.json").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", file("PAKSTAT.998.json"));
  std::filesystem::create_symlink("PAKSTAT.603.json", file("PAKSTAT.997.json"));
  put("PAKSTAT.996.json", "{");
  std::filesystem::resize_file(file("PAKSTAT.996.json"), 65L << 20);
  std::filesystem::create_directory(file("PAKSTAT.995.json"));
  // Shown, cut short: a month of 2099 whose texts are long, one of them in
  // characters of two bytes each.
  std::string wide;
  for (int i = 0; i < 1000; ++i)
    wide += "\xc3\x84";
  json long_texts = good_;
  long_texts["year"] = 2099;
  long_texts["callsign"] = big_call;
  long_texts["month_name"] = wide;
  put("PAKSTAT.950.json", long_texts.dump());

  ASSERT_EQ(run_built_program(), 0) << get("screen");
  const std::string index = get("PAKSTAT.html");
  EXPECT_LT(index.size(), 20000u);
  EXPECT_TRUE(valid_utf8(index));
  for (const std::string& never :
       {"nan"s, "inf"s, "width=\"-"s, "height=\"-"s, "\x1b"s, "\x07"s, "\0"s})
    EXPECT_EQ(index.find(never), std::string::npos) << never;
  for (const Case& c : cases)
    EXPECT_NE(index.find("<code>" + c.file + "</code> " + c.reason), std::string::npos)
        << c.file << " " << c.reason;
  // The month of 2099 is a row of its own, its texts cut to 64 characters.
  EXPECT_NE(index.find(">" + std::string(64, 'Q') + "</td>"), std::string::npos);
  EXPECT_NE(index.find(wide.substr(0, 128) + " 2099"), std::string::npos);
  // A bar of its own in the year's series: the charts name months by their number.
  EXPECT_NE(index.find(" 2099: "), std::string::npos);
  EXPECT_NE(index.find(">2099</text>"), std::string::npos);
  EXPECT_NE(index.find("<code>PAKSTAT.603.json</code>"), std::string::npos);
}

}  // namespace
}  // namespace pakstat

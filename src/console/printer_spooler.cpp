#include "console/printer_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/failure.h"
#include "console/fd_output.h"

extern char** environ;

namespace pakstat {
namespace {

constexpr const char* kDeviceFault = "Device fault";

void set_cloexec(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// An unlinked temporary file: gone by itself when the run ends.
int capture_file() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/pakstat-lp-XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return -1;
  unlink(path.c_str());
  set_cloexec(fd);
  return fd;
}

// The first non-empty line of a capture file, without its line end.
std::string first_line(int fd) {
  std::string text;
  char buf[4096];
  off_t at = 0;
  ssize_t n;
  while (text.size() < 64 * 1024 && (n = pread(fd, buf, sizeof buf, at)) > 0) {
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (!line.empty()) return line;
    start = end + 1;
  }
  return {};
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

LpSpooler::LpSpooler() : LpSpooler({"lp", "-o", "cpi=17"}) {}

LpSpooler::LpSpooler(std::vector<std::string> command) : command_(std::move(command)) {}

LpSpooler::~LpSpooler() {
  if (pid_ >= 0) {
    if (!held_.empty()) write_all(pipe_fd_, held_);  // how it went can no longer be told
    close_fd(pipe_fd_);
    wait_for_spooler();
  }
  release();
}

void LpSpooler::release() {
  close_fd(pipe_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
  pid_ = -1;
}

void LpSpooler::fail(const std::string& detail) {
  release();
  throw RunFailure(kDeviceFault, detail);
}

void LpSpooler::start() {
  out_fd_ = capture_file();
  err_fd_ = capture_file();
  if (out_fd_ < 0 || err_fd_ < 0)
    fail(std::string("cannot make a temporary file: ") + std::strerror(errno));
  int fds[2];
  if (pipe(fds) != 0) fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  set_cloexec(fds[0]);
  set_cloexec(fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd_, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd_, 2);
  // The run ignores SIGPIPE; the spooler gets the ordinary behaviour.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (std::string& arg : command_)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  pipe_fd_ = fds[1];
  if (err != 0) fail(command_[0] + ": " + std::strerror(err));
  pid_ = pid;
}

void LpSpooler::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (pid_ < 0) start();
  // Held, so that the job goes out in large writes rather than one per item.
  held_.append(bytes);
  if (held_.size() >= kHeldBytes) send_held();
}

void LpSpooler::send_held() {
  std::string bytes;
  bytes.swap(held_);
  if (write_all(pipe_fd_, bytes) == 0) return;
  // The spooler stopped reading (EPIPE): it has ended or is about to.
  close_fd(pipe_fd_);
  std::string detail = wait_for_spooler();
  fail(detail.empty() ? command_[0] + " stopped reading the print job" : detail);
}

void LpSpooler::close() {
  if (pid_ < 0) return;
  if (!held_.empty()) send_held();
  close_fd(pipe_fd_);
  std::string detail = wait_for_spooler();
  if (!detail.empty()) fail(detail);
  release();
}

std::string LpSpooler::wait_for_spooler() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return command_[0] + ": " + std::strerror(errno);
  }
  pid_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string said = first_line(err_fd_);
  if (said.empty()) said = first_line(out_fd_);
  if (!said.empty()) return said;
  if (WIFSIGNALED(status))
    return command_[0] + " ended by signal " + std::to_string(WTERMSIG(status));
  return command_[0] + " ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace pakstat

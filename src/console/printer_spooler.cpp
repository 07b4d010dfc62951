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

// Starts args with in, out and err as its descriptors 0, 1 and 2, and
// SIGPIPE at its default (the run ignores it). Returns 0 or the error.
int spawn(std::vector<std::string>& args, int in, int out, int err, char** env, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  int e = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return e;
}

// Whether a command can be run: a path, or a name found on PATH.
bool can_run(const std::string& command) {
  if (command.find('/') != std::string::npos) return access(command.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t end = dirs.find(':');
    // An empty entry stands for the current directory.
    const std::string_view dir = end == 0 || dirs.empty() ? "." : dirs.substr(0, end);
    const std::string file = std::string(dir) + "/" + command;
    if (access(file.c_str(), X_OK) == 0) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

// What went wrong with a command that ended with `status`: its first error
// line, else its first output line, else how it ended.
std::string what_it_said(const std::string& command, int status, int out_fd, int err_fd) {
  std::string said = first_line(err_fd);
  if (said.empty()) said = first_line(out_fd);
  if (!said.empty()) return said;
  if (WIFSIGNALED(status)) return command + " ended by signal " + std::to_string(WTERMSIG(status));
  return command + " ended with status " + std::to_string(WEXITSTATUS(status));
}

int wait_for(pid_t pid, int& status) {
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The environment with its messages in the C locale, so that the query's
// answer can be read.
std::vector<char*> c_locale_environment(std::string& lc_all) {
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.push_back(*e);
  lc_all = "LC_ALL=C";
  env.push_back(lc_all.data());
  env.push_back(nullptr);
  return env;
}

}  // namespace

LpSpooler::LpSpooler() : LpSpooler({"lp", "-o", "cpi=17"}, {"lpstat", "-d"}) {}

LpSpooler::LpSpooler(std::vector<std::string> command, std::vector<std::string> query)
    : command_(std::move(command)), query_(std::move(query)) {}

LpSpooler::~LpSpooler() {
  // What was written still goes out; how it went can no longer be told.
  if (!failed_ && !held_.empty() && pid_ < 0) start();
  if (pid_ >= 0) {
    if (!held_.empty()) write_all(pipe_fd_, held_);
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
  if (!failed_) failure_ = detail;
  failed_ = true;
  held_.clear();
  release();
}

void LpSpooler::check_ready() {
  if (!can_run(command_[0]))
    throw RunFailure(kDeviceFault, command_[0] + ": " + std::strerror(ENOENT));
  // A query that cannot be asked tells nothing: the job itself will.
  if (query_.empty() || !can_run(query_[0])) return;
  int out = capture_file();
  int err = capture_file();
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::string answer;
  bool ready = true;
  std::string lc_all;
  std::vector<char*> env = c_locale_environment(lc_all);
  pid_t pid;
  if (out >= 0 && err >= 0 && in >= 0 && spawn(query_, in, out, err, env.data(), pid) == 0) {
    int status = 0;
    if (wait_for(pid, status) == 0) {
      const std::string said = first_line(out);
      const bool answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      ready = answered && said.starts_with("system default destination");
      if (!ready)
        answer = answered && !said.empty() ? said : what_it_said(query_[0], status, out, err);
    }
  }
  close_fd(in);
  close_fd(out);
  close_fd(err);
  if (!ready) throw RunFailure(kDeviceFault, answer);
}

void LpSpooler::start() {
  out_fd_ = capture_file();
  err_fd_ = capture_file();
  if (out_fd_ < 0 || err_fd_ < 0)
    return fail(std::string("cannot make a temporary file: ") + std::strerror(errno));
  int fds[2];
  if (pipe(fds) != 0) return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  set_cloexec(fds[0]);
  set_cloexec(fds[1]);
  std::vector<std::string> args = command_;
  if (!title_.empty()) args.insert(args.begin() + 1, {"-t", title_});
  pid_t pid;
  int err = spawn(args, fds[0], out_fd_, err_fd_, environ, pid);
  ::close(fds[0]);
  pipe_fd_ = fds[1];
  if (err != 0) return fail(command_[0] + ": " + std::strerror(err));
  pid_ = pid;
}

void LpSpooler::write(std::string_view bytes) {
  if (failed_) return;
  held_.append(bytes);
  if (held_.size() >= kHeldBytes) send_held();
}

void LpSpooler::send_held() {
  if (pid_ < 0) start();
  if (failed_) return;
  std::string bytes;
  bytes.swap(held_);
  if (write_all(pipe_fd_, bytes) == 0) return;
  // The spooler stopped reading (EPIPE): it has ended or is about to.
  close_fd(pipe_fd_);
  std::string detail = wait_for_spooler();
  fail(detail.empty() ? command_[0] + " stopped reading the print job" : detail);
}

void LpSpooler::close() {
  if (!failed_ && !held_.empty()) send_held();
  if (!failed_ && pid_ >= 0) {
    close_fd(pipe_fd_);
    std::string detail = wait_for_spooler();
    if (!detail.empty()) fail(detail);
  }
  release();
  if (!failed_) return;
  failed_ = false;  // told once
  throw RunFailure(kDeviceFault, failure_);
}

std::string LpSpooler::wait_for_spooler() {
  int status = 0;
  if (int e = wait_for(pid_, status)) return command_[0] + ": " + std::strerror(e);
  pid_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return what_it_said(command_[0], status, out_fd_, err_fd_);
}

}  // namespace pakstat

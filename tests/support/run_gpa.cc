#include "support/run_gpa.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/as_nobody.h"

namespace gpa::testing {
namespace {

// The high-water mark of the resident set of process `pid`, once it runs the
// program (a fork of the test process still counts the test's memory): 0
// before that or when it has gone. The system keeps at most 15 characters of
// the name: gpa, or gpa.exe under wine.
long peak_rss_kib(pid_t pid) {
  static const std::string kName =
      "Name:\t" + std::filesystem::path(kGpaPath).filename().string().substr(0, 15) + "\n";
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  const std::string status((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (status.rfind(kName, 0) != 0) return 0;
  const std::size_t at = status.find("\nVmHWM:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 8);
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Held from making a run's pipes until its program is started, since several
// threads run programs at once.
std::mutex start_lock;

// The command that starts the program with `arguments`, for execv: its
// launcher first when it has one. Made before the fork, as the child of a
// process with threads must not allocate.
std::vector<const char*> command_line(const std::vector<std::string>& arguments) {
  std::vector<const char*> command;
  if (*kGpaLauncher != '\0') command.push_back(kGpaLauncher);
  command.push_back(kGpaPath);
  for (const std::string& argument : arguments) command.push_back(argument.c_str());
  command.push_back(nullptr);
  return command;
}

// A copy of the program that the user nobody may start, in a folder of its
// own that everyone may enter: the build's folder may lie below one closed
// to others (root's home). Made at the first run as nobody, deleted with the
// test program's end.
class CopyForNobody {
 public:
  CopyForNobody() {
    std::string folder = (std::filesystem::temp_directory_path() / "gpa-nobody.XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = folder;
    program_ = (folder_ / std::filesystem::path(kGpaPath).filename()).string();
    std::filesystem::copy_file(kGpaPath, program_);
    constexpr auto kOpenToAll = static_cast<std::filesystem::perms>(0755);
    std::filesystem::permissions(folder_, kOpenToAll);
    std::filesystem::permissions(program_, kOpenToAll);
  }
  CopyForNobody(const CopyForNobody&) = delete;
  CopyForNobody& operator=(const CopyForNobody&) = delete;
  ~CopyForNobody() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const char* program() const { return program_.c_str(); }

 private:
  std::filesystem::path folder_;
  std::string program_;
};

const char* program_for_nobody() {
  static const CopyForNobody copy;
  return copy.program();
}

}  // namespace

bool make_pipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (::fcntl(fds[i], F_SETFD, ::fcntl(fds[i], F_GETFD) | FD_CLOEXEC) != 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
  }
  return true;
}

void exec_gpa() {
  if (*kGpaLauncher != '\0') {
    ::execl(kGpaLauncher, kGpaLauncher, kGpaPath, static_cast<char*>(nullptr));
  } else {
    ::execl(kGpaPath, kGpaPath, static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

std::string console_text(std::string bytes) {
  if (!kWindowsProgram && !kMsdosProgram) return bytes;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      if (text.empty() || text.back() != '\r') {
        ADD_FAILURE() << "a line feed without a CR before it, at byte " << i
                      << " of the console text";
      } else {
        text.pop_back();
      }
    }
    text.push_back(bytes[i]);
  }
  return text;
}

RunResult run_gpa(const std::string& dir, std::string_view input, const RunOptions& options) {
  std::vector<const char*> command = command_line(options.arguments);
  if (options.as_nobody) {
    // The launcher (qemu-user, say) is the system's; the program is the copy.
    for (const char*& part : command) {
      if (part == kGpaPath) part = program_for_nobody();
    }
  }
  int in_pipe[2], out_pipe[2], err_pipe[2];
  std::unique_lock<std::mutex> starting(start_lock);
  if (!make_pipe(in_pipe) || !make_pipe(out_pipe) || !make_pipe(err_pipe)) {
    throw std::runtime_error("pipe failed");
  }
  // The test itself must survive a program that stops reading its input.
  std::signal(SIGPIPE, SIG_IGN);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (options.stdin_closed) {
      ::close(0);
    } else if (options.stdin_null) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
    } else {
      ::dup2(in_pipe[0], 0);
    }
    if (!options.stdout_path.empty()) {
      const int out = ::open(options.stdout_path.c_str(), O_WRONLY);
      if (out < 0) ::_exit(126);
      ::dup2(out, 1);
    } else {
      ::dup2(out_pipe[1], 1);
    }
    ::dup2(err_pipe[1], 2);
    ::signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    ::signal(SIGXFSZ, SIG_DFL);
    for (const RunOptions::Limit& limit : options.limits) {
      const rlimit value{limit.value, limit.value};
      if (::setrlimit(limit.resource, &value) != 0) ::_exit(126);
    }
    // The groups go first: once the user is nobody, nothing more may be
    // dropped.
    if (options.as_nobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(126);
    }
    ::execv(command[0], const_cast<char* const*>(command.data()));
    ::_exit(127);
  }
  starting.unlock();
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (options.stdout_reader_gone || !options.stdout_path.empty()) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  if (options.stdin_null || options.stdin_closed) {
    ::close(in_pipe[1]);
    in_pipe[1] = -1;
  }

  RunResult result;
  std::size_t sent = 0;
  int in_fd = in_pipe[1], out_fd = out_pipe[0], err_fd = err_pipe[0];
  if (in_fd >= 0) set_nonblocking(in_fd);
  if (in_fd >= 0 && input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  using Clock = std::chrono::steady_clock;
  // A page's run goes through a browser that all the tests at once share,
  // and on a loaded machine a session of a second has taken more than 20.
  const int timeout_seconds = kWebProgram ? 3 * options.timeout_seconds : options.timeout_seconds;
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  // Once all the input is in the pipe, when the pipe is closed.
  bool input_sent = false;
  Clock::time_point close_input_at = deadline;
  bool signal_due = options.signal != 0;
  const Clock::time_point signal_at =
      Clock::now() + std::chrono::microseconds(options.signal_after_us);
  char buffer[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (options.measure_memory)
      result.peak_rss_kib = std::max(result.peak_rss_kib, peak_rss_kib(pid));
    if (signal_due && now >= signal_at) {
      ::kill(pid, options.signal);
      signal_due = false;
    }
    if (input_sent && in_fd >= 0 && now >= close_input_at) {
      ::close(in_fd);
      in_fd = -1;
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    if (input_sent && in_fd >= 0) {
      wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(close_input_at - now));
    }
    if (options.measure_memory) wait = std::min(wait, std::chrono::milliseconds(1));
    // poll waits whole milliseconds: the last one before the signal is
    // waited out here, to the microsecond.
    if (signal_due && signal_at - now < std::chrono::milliseconds(1)) {
      std::this_thread::sleep_until(signal_at);
      continue;
    }
    if (signal_due) {
      wait = std::min(wait, std::chrono::floor<std::chrono::milliseconds>(signal_at - now));
    }
    pollfd fds[3];
    int n = 0;
    if (in_fd >= 0 && !input_sent) fds[n++] = {in_fd, POLLOUT, 0};
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), static_cast<int>(wait.count())) < 0 && errno != EINTR)
      break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = ::write(in_fd, input.data() + sent, input.size() - sent);
        if (w > 0) sent += static_cast<std::size_t>(w);
        if (w < 0 && errno != EAGAIN) sent = input.size();  // the program stopped reading
        if (sent == input.size()) {
          input_sent = true;
          close_input_at = Clock::now() + std::chrono::milliseconds(options.input_held_ms);
        }
      } else {
        int& fd = fds[i].fd == out_fd ? out_fd : err_fd;
        std::string& sink = fds[i].fd == out_fd ? result.output : result.errors;
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r > 0) {
          sink.append(buffer, static_cast<std::size_t>(r));
        } else if (r == 0 || errno != EINTR) {
          ::close(fd);
          fd = -1;
        }
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  if (out_fd >= 0) ::close(out_fd);
  if (err_fd >= 0) ::close(err_fd);

  // The output is closed; wait for the end, still within the deadline.
  int status = 0;
  for (;;) {
    if (options.measure_memory)
      result.peak_rss_kib = std::max(result.peak_rss_kib, peak_rss_kib(pid));
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(1000);
  }
  result.output = console_text(std::move(result.output));
  if (WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace gpa::testing

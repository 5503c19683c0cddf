#include "sys/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pyx::sys {

namespace {

// $PATH's default when it is unset, as the C library's exec functions use it.
constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reports errno from the child through the pipe and ends it. Only async-signal-safe calls.
[[noreturn]] void childFailed(int pipeFd, int exitCode) {
  const int err = errno;
  [[maybe_unused]] const ssize_t w = ::write(pipeFd, &err, sizeof err);
  _exit(exitCode);
}

}  // namespace

std::optional<std::string> findProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    if (isExecutableFile(path)) return path;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string_view dirs = env != nullptr ? std::string_view(env) : kDefaultSearchPath;
  while (true) {
    const size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = dir.empty() ? "." : std::string(dir);  // an empty entry means here
    candidate.append("/").append(name);
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

Result<void> startDetached(const std::string& program, const std::vector<std::string>& args) {
  const std::optional<std::string> path = findProgram(program);
  if (!path) {
    const int err = program.find('/') != std::string::npos && ::access(program.c_str(), F_OK) == 0
                        ? EACCES
                        : ENOENT;
    return std::unexpected(osError("start", program, err));
  }

  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<std::string> argvStrings;
  argvStrings.push_back(program);
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argvStrings.size() + 1);
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];  // the grandchild's exec error, if any; closed by a successful exec
  if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(osError("start", program, errno));

  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return std::unexpected(osError("start", program, err));
  }
  if (child == 0) {
    // Undo the parent's signal handling: handlers would act on the parent's terminal, and
    // ignored signals would stay ignored across exec.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close(report[0]);
    ::setsid();  // away from the terminal's job control and hang-ups
    const pid_t grandchild = ::fork();
    if (grandchild < 0) childFailed(report[1], 1);
    // The middle process ends at once, so the program is adopted by init, which reaps it.
    if (grandchild > 0) _exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) childFailed(report[1], 127);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) ::close(null);
    ::execv(path->c_str(), argv.data());
    childFailed(report[1], 127);
  }

  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got;
  while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof err))
    return std::unexpected(osError("start", program, err));
  return {};
}

}  // namespace pyx::sys

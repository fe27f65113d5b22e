/*
 * Spawn starts the program and hands its pid to a detached thread, which waits for the end, stores
 * the exit code in a shared State and wakes the waiters. Handles only read that State: Wait sleeps
 * until the code is there, TryExitCode looks once. The State is owned jointly by the handles and
 * the thread, so a handle may be dropped while the child still runs.
 */
#include "platform/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace platform {

// pid is set before the waiting thread starts and never changes, so it is read without the lock;
// exitCode is guarded by mutex.
struct ChildProcess::State {
  pid_t pid = -1;
  std::mutex mutex;
  std::condition_variable ended;
  std::optional<int> exitCode;
};

namespace {

// The child starts with default signal handling and an empty mask, whatever this process set up
// for itself (an ignored SIGPIPE would otherwise be inherited).
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes, &empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the mask and the default set filled in above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes; }

 private:
  posix_spawnattr_t attributes;
};

// An exit with status 3 gives 3, while a child killed by SIGKILL (9) gives 137, as a shell reports
// it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess ChildProcess::Spawn(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty()) {
    engine::Log::Error("Cannot start a program -> no program given");
    return {};
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers refer to the caller's strings, which outlive the spawn call; the cast is needed
  // only because posix_spawnp takes char* entries.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  int error = posix_spawnp(&pid, argv[0], nullptr, attributes.Get(), argv.data(), environ);
  if (error != 0) {
    engine::Log::Error("Cannot start " + arguments.front() + " -> " + std::strerror(error));
    return {};
  }

  ChildProcess child;
  child.state = std::make_shared<State>();
  child.state->pid = pid;
  std::string program = arguments.front();
  // Waiting for this one pid only: other children of the process keep their own statuses.
  std::thread([state = child.state, program = std::move(program)] {
    int status = 0;
    pid_t result;
    do {
      result = ::waitpid(state->pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    int code = result < 0 ? -1 : ExitCodeOf(status);
    if (code != 0) engine::Log::Warning(program + " ended with status -> " + std::to_string(code));
    {
      // The code is stored under the lock, so a waiter cannot check it, miss the change and then
      // sleep through the notification.
      std::lock_guard lock(state->mutex);
      state->exitCode = code;
    }
    state->ended.notify_all();
  }).detach();
  return child;
}

std::string ProgramSetting(const engine::Settings& settings, std::string_view key, std::string_view fallback) {
  std::string program = settings.GetString(std::string(key));
  return program.empty() ? std::string(fallback) : program;
}

int ChildProcess::Pid() const { return state ? state->pid : -1; }

int ChildProcess::Wait() const {
  if (!state) return -1;
  std::unique_lock lock(state->mutex);
  // The predicate covers spurious wake-ups and a child that ended before Wait was called.
  state->ended.wait(lock, [this] { return state->exitCode.has_value(); });
  return *state->exitCode;
}

std::optional<int> ChildProcess::TryExitCode() const {
  if (!state) return std::nullopt;
  std::lock_guard lock(state->mutex);
  return state->exitCode;
}

}  // namespace platform

/*
 * Sends each record to an spdlog logger on stderr and to the registered LogCapture objects. The
 * level helpers and Exception end in Log::Write, which handles the console first and then appends
 * to the captures under the shared mutex. Each capture guards its own lines with a second mutex,
 * taken after the shared one. Captures register in their constructor and unregister in their
 * destructor.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::shared_ptr<spdlog::logger> console;
  // Atomic because Write reads it before taking the mutex.
  std::atomic<bool> consoleEnabled{true};

  LogState() {
    console = spdlog::stderr_color_mt("modbay");
    console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    console->set_level(spdlog::level::info);
  }
};

// Built on first use, so logging from another file's static initializer finds a finished state;
// the language makes this initialization thread-safe.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (state.consoleEnabled.load(std::memory_order_relaxed)) {
    // The text is passed as an argument, not as the format, so braces inside a message are printed
    // as they are.
    state.console->log(ToSpd(level), "{}", text);
  }
  // Held across the loop so that a capture being destroyed on another thread waits in its
  // destructor until the appends are over.
  std::lock_guard lock(state.mutex);
  for (LogCapture* capture : state.captures) capture->Append(level, text);
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

namespace {
std::atomic<std::uint64_t> exceptionCount{0};
}

std::uint64_t Log::ExceptionCount() { return exceptionCount.load(); }
void Log::CountException() { ++exceptionCount; }

void Log::Exception(std::string_view where, const std::exception& error) {
  CountException();
  std::string text(where);
  text += ": ";
  text += error.what();
  Write(LogLevel::Error, text);
}

void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex);
  lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex);
  return lines;
}

// Takes no lock itself: Count locks the same non-recursive mutex, and locking it twice on one
// thread is undefined.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex);
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(fragment) != std::string::npos;
  });
}

std::size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex);
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex);
  lines.clear();
}

}  // namespace engine

#pragma once
// The platform log: information, warning and error records over spdlog. A LogCapture keeps the
// lines it sees so that tests and automation flows can assert on them.
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  // An exception record: "<where>: <what>" at error level.
  static void Exception(std::string_view where, const std::exception& error);
  // How many exceptions reached a boundary (Exception, or an unknown one in Guarded) so far.
  static std::uint64_t ExceptionCount();
  static void CountException();
  static void Write(LogLevel level, std::string_view text);

  // Minimum level that reaches the console; captures always see everything.
  static void SetConsoleLevel(LogLevel level);
  static void SetConsoleEnabled(bool enabled);
};

// Collects every log line written while it exists (from any thread).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear();

  void Append(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

}  // namespace engine

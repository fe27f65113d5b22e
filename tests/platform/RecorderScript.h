#pragma once
// A stand-in program for openers and launchers: a shell script that appends each call's argument
// count and arguments, NUL-separated, to a log file, so tests see exactly the argument vector the
// program was given.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

class RecorderScript {
 public:
  explicit RecorderScript(const testsupport::TempDir& temp)
      : script(temp / "recorder.sh"), log(temp / "recorder.log") {
    temp.WriteFile("recorder.sh", "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + log.string() + "'\n");
    ::chmod(script.c_str(), 0755);
  }

  const std::filesystem::path& Script() const { return script; }

  // One argument vector per call, in call order.
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    if (!std::filesystem::exists(log)) return calls;
    std::string content = testsupport::ReadFile(log);
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < content.size();) {
      std::size_t end = content.find('\0', start);
      fields.push_back(content.substr(start, end - start));
      start = end + 1;
    }
    for (std::size_t i = 0; i < fields.size();) {
      std::size_t count = std::stoul(fields[i]);
      calls.emplace_back(fields.begin() + static_cast<long>(i) + 1,
                         fields.begin() + static_cast<long>(i + 1 + count));
      i += 1 + count;
    }
    return calls;
  }

 private:
  std::filesystem::path script;
  std::filesystem::path log;
};

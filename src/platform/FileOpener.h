#pragma once
// Opens a local file with the desktop's opener (setting `fileOpener`, default "xdg-open"), which
// hands it to the application registered for its type. The opener gets the absolute path as its
// only argument, through an argument vector.
#include <filesystem>
#include <string_view>

#include "engine/Settings.h"
#include "platform/ChildProcess.h"

namespace platform {

inline constexpr std::string_view FileOpenerKey = "fileOpener";

class FileOpener {
 public:
  static constexpr std::string_view DefaultProgram = "xdg-open";

  explicit FileOpener(const engine::Settings& settings) : settings(settings) {}

  // Empty (false) with an error line when the file does not exist or the opener cannot be started.
  ChildProcess Open(const std::filesystem::path& file) const;

 private:
  const engine::Settings& settings;
};

}  // namespace platform

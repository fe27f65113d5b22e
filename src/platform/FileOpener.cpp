#include "platform/FileOpener.h"

#include <system_error>

#include "engine/Log.h"

namespace platform {

ChildProcess FileOpener::Open(const std::filesystem::path& file) const {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error || !std::filesystem::exists(absolute, error)) {
    engine::Log::Error("Cannot open a file that does not exist -> " + file.string());
    return {};
  }
  return ChildProcess::Spawn({ProgramSetting(settings, FileOpenerKey, DefaultProgram), absolute.lexically_normal().string()});
}

}  // namespace platform

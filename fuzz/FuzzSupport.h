#pragma once
// Shared by the harnesses: quiet logs and a scratch file for readers that take a path.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One folder per process, so parallel fuzzing jobs never share files.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("modbay-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline std::filesystem::path WriteScratch(const std::string& name, std::string_view content) {
  std::filesystem::path file = ScratchFolder() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

}  // namespace fuzz

#pragma once
// Writes a generated asset without ever leaving a half-written file under its real name: the bytes go
// to a temporary file beside it, which is then renamed over the old one.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tools {

inline void WriteOutputFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace tools

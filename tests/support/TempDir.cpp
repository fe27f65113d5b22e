/*
 * Gives a test its own folder, removed with the object, and helpers to fill and inspect files.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "modbay-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create " + pattern);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Give back write access first, or a read-only subfolder would stop the removal.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  // Each folder is opened up before the iterator steps into it. Links are skipped because
  // permissions would follow them and change a folder elsewhere. Errors go to `error`, so cleanup
  // does not throw on them.
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
  std::filesystem::remove_all(path, error);
}

std::filesystem::path TempDir::WriteFile(const std::filesystem::path& relative, std::string_view content) const {
  // An absolute `relative` would replace `path` altogether and write outside the folder.
  std::filesystem::path file = path / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("Cannot write " + file.string());
  return file;
}

std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 131 alone repeats every 256 bytes. The shifts make blocks differ: byte 0 is 0 but byte
  // 4096 is 1, and at 1 MiB, where i >> 12 wraps to 0, i >> 20 adds 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 12) + (i >> 20));
  return bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing or unreadable folder gives an empty list.
  for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport

#pragma once
// A fresh, uniquely named folder for one test, removed with everything in it when the test ends
// (also folders the test made read-only).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path / relative; }
  // Writes `content` to Path() / relative, creating folders on the way; returns the full path.
  std::filesystem::path WriteFile(const std::filesystem::path& relative, std::string_view content) const;

 private:
  std::filesystem::path path;
};

// `size` bytes of varied, repeatable content (no short period, so misplaced or dropped pieces show).
std::string PatternBytes(std::size_t size);
// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// The names in a folder, sorted (hidden ones included); empty when the folder does not exist.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace testsupport

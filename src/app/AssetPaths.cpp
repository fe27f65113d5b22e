/*
 * Finds packaged files by trying a list of folders in order, so an earlier root hides a file of
 * the same name in a later one. The list is fixed at construction, either from the caller's
 * folders or from where the executable lies. Lookups ask the disk each time and use the error-code
 * overloads, so a folder that can't be read counts as lacking the file instead of throwing.
 */
#include "app/AssetPaths.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace app {
namespace {

// Refuses any ".." part, even in "layout/../main.json", which would stay inside. Whole parts are
// compared, so a name like "a..b" passes.
bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

// Follows symbolic links as far as the path exists; if that fails, the path is only tidied as
// text.
std::filesystem::path Canonical(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::filesystem::absolute(path).lexically_normal() : resolved;
}

// Both canonical. Whole names are compared, so /x/build is not inside /x/bui.
bool IsInside(const std::filesystem::path& path, std::filesystem::path folder) {
  // A trailing slash gives a path an empty last part that would never match, so "/x/build/"
  // becomes "/x/build". The root folder has no file name either but must stay as it is.
  if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// The running program's own file; empty when the system does not tell.
std::filesystem::path RunningExecutable() {
  std::array<char, 4096> buffer{};
  // `readlink` adds no terminator, so the string is built from the returned length; a failure
  // gives -1.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// An installed tree: <prefix>/bin/modbay beside <prefix>/share/modbay.
std::filesystem::path InstalledRoot(const std::filesystem::path& executable) {
  // For example, /opt/m/bin/modbay gives /opt/m/share/modbay.
  return Canonical(executable).parent_path().parent_path() / "share" / "modbay";
}

}  // namespace

AssetPaths::AssetPaths(std::vector<std::filesystem::path> folders) {
  for (auto& folder : folders) {
    // Made absolute now, so a later change of working directory does not move the roots. Empty
    // folders are dropped, which can leave no roots at all.
    if (!folder.empty()) roots.push_back(std::filesystem::absolute(folder).lexically_normal());
  }
}

AssetPaths AssetPaths::Default() {
  std::filesystem::path executable = RunningExecutable();
  // Without /proc its place is unknown; the build tree is the one place known for sure.
  if (executable.empty()) executable = std::filesystem::path(MODBAY_BINARY_DIR) / "modbay";
  return ForExecutable(executable, MODBAY_BINARY_DIR, MODBAY_SOURCE_DIR);
}

AssetPaths AssetPaths::ForExecutable(const std::filesystem::path& executable, const std::filesystem::path& buildDir,
                                     const std::filesystem::path& sourceDir) {
  std::vector<std::filesystem::path> found{InstalledRoot(executable)};
  if (!buildDir.empty() && IsInside(Canonical(executable), Canonical(buildDir))) {
    found.push_back(buildDir / "assets");
    found.push_back(sourceDir / "assets");
  }
  return AssetPaths(std::move(found));
}

std::filesystem::path AssetPaths::Primary() const {
  std::error_code ec;
  for (const auto& root : roots) {
    if (std::filesystem::is_directory(root, ec)) return root;
  }
  // With no roots the result is empty, so callers can't count on a usable folder.
  return roots.empty() ? std::filesystem::path() : roots.front();
}

std::filesystem::path AssetPaths::Find(const std::filesystem::path& relative) const {
  if (!StaysInside(relative)) return {};
  std::error_code ec;
  for (const auto& root : roots) {
    std::filesystem::path candidate = root / relative;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return {};
}

std::filesystem::path AssetPaths::RootFor(const std::filesystem::path& relative) const {
  if (!StaysInside(relative)) return Primary();
  std::error_code ec;
  for (const auto& root : roots) {
    if (std::filesystem::exists(root / relative, ec)) return root;
  }
  return Primary();
}

std::string AssetPaths::Describe() const {
  std::string text;
  for (const auto& root : roots) {
    if (!text.empty()) text += ", ";
    text += root.string();
  }
  return text;
}

}  // namespace app

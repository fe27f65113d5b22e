#include "app/AssetPaths.h"

namespace app {
namespace {

bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

AssetPaths::AssetPaths(std::vector<std::filesystem::path> folders) {
  for (auto& folder : folders) {
    if (!folder.empty()) roots.push_back(std::filesystem::absolute(folder).lexically_normal());
  }
}

AssetPaths AssetPaths::BuildDefault() {
  return AssetPaths({std::filesystem::path(MODBAY_BINARY_DIR) / "assets", std::filesystem::path(MODBAY_SOURCE_DIR) / "assets"});
}

std::filesystem::path AssetPaths::Primary() const {
  std::error_code ec;
  for (const auto& root : roots) {
    if (std::filesystem::is_directory(root, ec)) return root;
  }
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

#pragma once
// The packaged data as a list of roots searched in order. A build has two: the build folder's
// assets/ (add-on packages, pictures and sounds generated at build time) and the source tree's
// assets/ (layout, catalogue, locales, settings). `--assets` replaces the list with one folder.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

class AssetPaths {
 public:
  explicit AssetPaths(std::vector<std::filesystem::path> roots);
  // The build's merged assets: <build>/assets, then <source>/assets.
  static AssetPaths BuildDefault();

  const std::vector<std::filesystem::path>& Roots() const { return roots; }
  // The first root that exists (the first root when none does).
  std::filesystem::path Primary() const;
  // The file or folder `relative` in the first root that has it; empty when none has it, or when
  // `relative` would leave the roots (absolute, or with "..").
  std::filesystem::path Find(const std::filesystem::path& relative) const;
  // The root that holds `relative`, else Primary().
  std::filesystem::path RootFor(const std::filesystem::path& relative) const;
  // "a, b" for messages.
  std::string Describe() const;

 private:
  std::vector<std::filesystem::path> roots;
};

}  // namespace app

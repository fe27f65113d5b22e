#pragma once
// The manifest.json at the root of a Bedrock pack: which pack it is (header uuid), its version and,
// from its modules, what kind of pack it makes.
#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class PackType { Behavior, Resource, Skin };

// "behavior", "resource", "skin".
std::string_view PackTypeName(PackType type);
// The game's folder for that kind: "behavior_packs", "resource_packs", "skin_packs".
std::string_view PackFolderName(PackType type);

struct PackVersion {
  std::array<long long, 3> parts{0, 0, 0};
  auto operator<=>(const PackVersion&) const = default;
  std::string ToString() const;  // "1.2.3"
};

struct PackManifest {
  std::string name;
  std::string uuid;  // lower case
  PackVersion version;
  PackType type = PackType::Behavior;

  // Comments (// and /* */) are allowed, as the game allows them.
  // Throws ImportError(NotAnAddon) naming what is wrong: not JSON, format_version other than 1 or 2,
  // a missing or empty header.name, a header.uuid that is not a UUID, a version that is not three
  // non-negative integers, no modules, a module type that makes no pack (named), modules of
  // different kinds of pack.
  static PackManifest Parse(std::string_view text);
};

// 8-4-4-4-12 hexadecimal digits.
bool IsUuid(std::string_view text);

}  // namespace platform

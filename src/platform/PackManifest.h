#pragma once
// The manifest.json at the root of a Bedrock pack (formats 1, 2 and 3): which pack it is (header
// uuid), its name, description and version, what it depends on and, from its modules, what kind of
// pack it makes. Names and descriptions may be localisation keys, resolved from the pack's
// texts/<language>.lang (PackTexts).
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

enum class PackType { Behavior, Resource, Skin };

// "behavior", "resource", "skin".
std::string_view PackTypeName(PackType type);
// The game's folder for that kind: "behavior_packs", "resource_packs", "skin_packs".
std::string_view PackFolderName(PackType type);

// Compared numerically on its three parts only: "1.26.0-rc.3" equals [1, 26, 0].
struct PackVersion {
  std::array<long long, 3> parts{0, 0, 0};
  std::string text;  // as written when it was a string ("1.26.0-rc.3"); empty for an array

  bool operator==(const PackVersion& other) const { return parts == other.parts; }
  auto operator<=>(const PackVersion& other) const { return parts <=> other.parts; }
  // The text as written, else "1.2.3".
  std::string ToString() const;
  // "1.2.3" with an optional "-pre.release" and "+build"; nullopt for anything else.
  static std::optional<PackVersion> FromString(std::string_view text);
};

struct PackDependency {
  std::string uuid;        // another pack (lower case), or empty
  std::string moduleName;  // a script module such as "@minecraft/server", or empty
  std::string version;     // as written: "1.2.0", "1.9.0-beta", "[1, 0, 0]" shown as "1.0.0"
};

// The key=value lines of a pack's .lang file ("##" starts a comment, a tab ends a value).
class PackTexts {
 public:
  static PackTexts Parse(std::string_view text);
  const std::string* Find(std::string_view key) const;
  bool Empty() const { return texts.empty(); }

 private:
  std::unordered_map<std::string, std::string> texts;
};

// The .lang files of a pack to look in for the interface language `language` ("en", "es",
// "pt-BR", "ru"), best first, ending with "texts/en_US.lang".
std::vector<std::string> PackTextFiles(std::string_view language);

// `text` without the game's colour and style codes: "§" and the code character after it.
std::string WithoutColourCodes(std::string_view text);

struct PackManifest {
  int formatVersion = 2;
  // For display and for the folder name: a localisation key resolved, colour codes removed.
  std::string name;
  std::string description;  // the same; may be empty
  std::string nameAsWritten;
  std::string descriptionAsWritten;
  std::string uuid;  // lower case
  PackVersion version;
  PackType type = PackType::Behavior;
  std::vector<PackDependency> dependencies;

  // Comments (// and /* */) are allowed, as the game allows them.
  // Throws ImportError(NotAnAddon) naming what is wrong: not JSON, a format_version other than 1,
  // 2 or 3, a missing or empty header.name, a header.uuid that is not a UUID, a version that is
  // neither three non-negative integers nor (formats 2 and 3) a semver string, no modules, a
  // module type that makes no pack (named), modules of different kinds of pack;
  // ImportError(WorldTemplate) for a world template.
  static PackManifest Parse(std::string_view text);

  // Puts the texts of a name and description written as localisation keys in their place; keys
  // that `texts` lacks stay as written.
  void ResolveTexts(const PackTexts& texts);

  // The manifest of an installed pack's folder, its texts resolved for the interface `language`
  // (en_US first, so the language's own file wins where it has a text). Links are never followed.
  // Nothing for a folder without a readable, valid manifest; what is wrong goes to `problems`.
  // `looked` sees every file it looks at, there or not.
  static std::optional<PackManifest> ReadInstalled(const std::filesystem::path& packFolder, std::string_view language,
                                                   std::vector<std::string>& problems,
                                                   const std::function<void(const std::filesystem::path&)>& looked = {});
};

// 8-4-4-4-12 hexadecimal digits.
bool IsUuid(std::string_view text);

}  // namespace platform

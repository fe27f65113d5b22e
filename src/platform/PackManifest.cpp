/*
 * Turns a pack's manifest.json and language files into a checked PackManifest. Parse works through
 * the JSON and throws an ImportError at the first rule that is broken, so a manifest it returns
 * has a valid lowercase uuid, a version and a single pack type. ReadInstalled does this for a
 * folder on disk, but records failures in a problem list instead of throwing. It then looks up a
 * name or description that is only a key, in the files that PackTextFiles picks and PackTexts
 * reads.
 */
#include "platform/PackManifest.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/BoundedFile.h"
#include "platform/ImportError.h"

namespace platform {
namespace {

constexpr int MaxManifestDepth = 64;

// Must not return: the checks in Parse use their iterators right after a failed test would have
// called this, and those could be end().
[[noreturn]] void Refuse(const std::string& what) { throw ImportError(ImportFailure::NotAnAddon, "manifest.json: " + what); }

// Several module types share one kind of pack, which is how Parse can accept "data" beside
// "script". The empty result for an unknown type makes Parse refuse the manifest.
std::optional<PackType> TypeOfModule(const std::string& type) {
  // "javascript" is what packs made for the first GameTest releases call their script module.
  if (type == "data" || type == "script" || type == "javascript" || type == "client_data") return PackType::Behavior;
  if (type == "resources") return PackType::Resource;
  if (type == "skin_pack") return PackType::Skin;
  return std::nullopt;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes beyond ASCII can be. Uuids pass through here so that two spellings of the same one compare
// equal.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Three non-negative integers, or in formats 2 and 3 a semver string.
std::optional<PackVersion> VersionOf(const nlohmann::json& value, int format) {
  if (value.is_string()) {
    if (format < 2) return std::nullopt;
    return PackVersion::FromString(value.get_ref<const std::string&>());
  }
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  PackVersion version;
  for (std::size_t i = 0; i < 3; ++i) {
    const nlohmann::json& part = value[i];
    // A value such as 1.0 is a float to the parser and is refused, as is a negative number.
    if (!part.is_number_integer() || part.get<long long>() < 0) return std::nullopt;
    version.parts[i] = part.get<long long>();
  }
  // The version's text stays unset here, so ToString builds it from the numbers.
  return version;
}

// Unlike the header and modules, a bad entry here never refuses the pack: it is left out, and a
// missing or non-array list gives an empty result.
std::vector<PackDependency> DependenciesOf(const nlohmann::json& root, int format) {
  std::vector<PackDependency> dependencies;
  auto list = root.find("dependencies");
  if (list == root.end() || !list->is_array()) return dependencies;
  // The game skips what it cannot read here; so does this list.
  for (const nlohmann::json& item : *list) {
    if (!item.is_object()) continue;
    PackDependency dependency;
    auto uuid = item.find("uuid");
    auto module = item.find("module_name");
    // A valid uuid wins over module_name; a malformed one falls through, so the entry can still
    // count as a script module.
    if (uuid != item.end() && uuid->is_string() && IsUuid(uuid->get_ref<const std::string&>())) {
      dependency.uuid = Lower(uuid->get<std::string>());
    } else if (module != item.end() && module->is_string() && !module->get_ref<const std::string&>().empty()) {
      dependency.moduleName = module->get<std::string>();
    } else {
      continue;
    }
    auto version = item.find("version");
    if (version != item.end()) {
      // [1, 2, 0] is stored as "1.2.0". A string that VersionOf rejects is kept as written, which
      // includes every string in format 1. Anything else leaves the version unset, but the
      // dependency itself stays in the list.
      if (auto parsed = VersionOf(*version, format)) {
        dependency.version = parsed->ToString();
      } else if (version->is_string()) {
        dependency.version = version->get<std::string>();  // "beta" for a script module
      }
    }
    dependencies.push_back(std::move(dependency));
  }
  return dependencies;
}

}  // namespace

std::string_view ImportFailureName(ImportFailure failure) {
  switch (failure) {
    case ImportFailure::NotAnAddon: return "not_addon";
    case ImportFailure::Damaged: return "damaged";
    case ImportFailure::Unsafe: return "unsafe";
    case ImportFailure::TooLarge: return "too_large";
    case ImportFailure::NoSpace: return "no_space";
    case ImportFailure::NewerInstalled: return "newer_installed";
    case ImportFailure::NotWritable: return "not_writable";
    case ImportFailure::NoGameFolder: return "no_game_folder";
    case ImportFailure::Busy: return "busy";
    case ImportFailure::NameTooLong: return "name_too_long";
    case ImportFailure::FileTooLarge: return "file_too_large";
    case ImportFailure::UuidConflict: return "uuid_conflict";
    case ImportFailure::World: return "world";
    case ImportFailure::WorldTemplate: return "world_template";
    case ImportFailure::Cancelled: return "cancelled";
    case ImportFailure::Unexpected: return "unexpected";
  }
  return "unexpected";
}

std::string_view PackTypeName(PackType type) {
  switch (type) {
    case PackType::Behavior: return "behavior";
    case PackType::Resource: return "resource";
    case PackType::Skin: return "skin";
  }
  return "unknown";
}

std::string_view PackFolderName(PackType type) {
  switch (type) {
    case PackType::Behavior: return "behavior_packs";
    case PackType::Resource: return "resource_packs";
    case PackType::Skin: return "skin_packs";
  }
  return "unknown";
}

// A version read from a string is shown as it was written, suffix included; one read from an array
// is joined from its parts, so [1, 20, 0] gives "1.20.0".
std::string PackVersion::ToString() const {
  if (!text.empty()) return text;
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

// Reads exactly three numbers, then an optional "-" part and an optional "+" part. "1.20.3-beta+5"
// gives the parts 1, 20 and 3, and the whole string is kept as the text. The suffixes are checked
// for their characters but not stored in the parts.
std::optional<PackVersion> PackVersion::FromString(std::string_view text) {
  PackVersion version;
  std::size_t at = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      // "1.2" ends here, because the third number needs a dot before it.
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    std::size_t start = at;
    long long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      if (at - start >= 15) return std::nullopt;  // far beyond any real version, and no overflow
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    // No digit was read, as in "1..3" or an empty string.
    if (at == start) return std::nullopt;
    version.parts[static_cast<std::size_t>(part)] = value;
  }
  // A pre-release and build metadata: dot-separated letters, digits and hyphens.
  for (char lead : {'-', '+'}) {
    // The order of the two leads matters: "-" is tried before "+", and each at most once. In
    // "1.2.3+a+b" the second "+" is not consumed, so the check for leftover text refuses it.
    if (at < text.size() && text[at] == lead) {
      std::size_t start = ++at;
      while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '.' || text[at] == '-')) {
        ++at;
      }
      if (at == start) return std::nullopt;
    }
  }
  if (at != text.size()) return std::nullopt;
  version.text = std::string(text);
  return version;
}

// Reads "key=value" lines and skips those it cannot use. "pack.name=My Pack", followed by a tab
// and a remark, gives the key "pack.name" and the value "My Pack".
PackTexts PackTexts::Parse(std::string_view text) {
  PackTexts parsed;
  // A byte order mark left in place would become part of the first key, and that key would not be
  // found.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // On a last line without a newline, end is npos and substr takes all that remains.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 2) == "##") continue;
    std::size_t equals = line.find('=');
    // Only the first "=" splits the line, so a value may contain more of them. A line that starts
    // with "=" has no key.
    if (equals == std::string_view::npos || equals == 0) continue;
    std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    // A tab ends the value; what follows is a comment ("\t#" by convention).
    value = value.substr(0, value.find('\t'));
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // emplace does not overwrite, so the first of two lines with the same key counts.
    parsed.texts.emplace(std::string(key), std::string(value));
  }
  return parsed;
}

// Null means the key is absent, which differs from a key with an empty value; ResolveTexts relies
// on that. The pointer refers into this object, so it must not outlive it.
const std::string* PackTexts::Find(std::string_view key) const {
  auto found = texts.find(std::string(key));
  return found == texts.end() ? nullptr : &found->second;
}

// The best match comes first and en_US last, as the fallback. "pt-BR" gives pt_BR and then en_US;
// an empty language gives en_US alone.
std::vector<std::string> PackTextFiles(std::string_view language) {
  std::vector<std::string> files;
  std::string code(language);
  for (char& c : code) c = c == '-' ? '_' : c;
  if (code.size() == 2) {
    // "es" -> es_ES, "ru" -> ru_RU: the game's own name for the main country of a language.
    code += "_";
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(language[0])));
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(language[1])));
  }
  // "en" was expanded to en_EN above; leaving it out here keeps English from being listed twice.
  if (!code.empty() && code != "en_US" && code != "en_EN") files.push_back("texts/" + code + ".lang");
  files.push_back("texts/en_US.lang");
  return files;
}

// Accepts the 8-4-4-4-12 form with hex digits of either case, so callers lowercase the result
// before storing it.
bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

PackManifest PackManifest::Parse(std::string_view text) {
  // No manifest nests deeply; a text that does is refused before the parser sees it.
  if (engine::JsonNestingDepth(text, MaxManifestDepth) > MaxManifestDepth) Refuse("nested too deeply");
  // Pack makers often leave comments in manifests, and the game reads them; so do we.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
  // The parser was called with exceptions off, so a syntax error shows up as a discarded value.
  if (root.is_discarded()) Refuse("not JSON");
  if (!root.is_object()) Refuse("not a JSON object");
  auto format = root.find("format_version");
  // The type is tested before the range, so the comparisons only ever see an integer.
  if (format == root.end() || !format->is_number_integer() || *format < 1 || *format > 3) {
    Refuse("format_version is not 1, 2 or 3");
  }
  PackManifest manifest;
  manifest.formatVersion = format->get<int>();
  auto header = root.find("header");
  if (header == root.end() || !header->is_object()) Refuse("no header");

  auto name = header->find("name");
  if (name == header->end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    Refuse("header.name is missing");
  }
  // The raw name is kept beside the cleaned one because it may be a key, and ResolveTexts looks it
  // up exactly as written.
  manifest.nameAsWritten = name->get<std::string>();
  manifest.name = WithoutColourCodes(manifest.nameAsWritten);
  // The description is optional; a missing one or one of the wrong type is passed over without
  // refusing the pack.
  auto description = header->find("description");
  if (description != header->end() && description->is_string()) {
    manifest.descriptionAsWritten = description->get<std::string>();
    manifest.description = WithoutColourCodes(manifest.descriptionAsWritten);
  }
  auto uuid = header->find("uuid");
  if (uuid == header->end() || !uuid->is_string() || !IsUuid(uuid->get_ref<const std::string&>())) {
    Refuse("header.uuid is not a UUID");
  }
  manifest.uuid = Lower(uuid->get<std::string>());
  auto version = header->find("version");
  // A missing version and an unreadable one both end as nullopt, so one refusal covers them.
  std::optional<PackVersion> parsed = version == header->end() ? std::nullopt : VersionOf(*version, manifest.formatVersion);
  if (!parsed) {
    Refuse(manifest.formatVersion >= 2 ? "header.version is neither three integers nor a version such as \"1.2.3\""
                                       : "header.version is not three integers");
  }
  manifest.version = *parsed;

  auto modules = root.find("modules");
  // Refusing an empty list also guarantees that the loop below sets packType, which is
  // dereferenced after it.
  if (modules == root.end() || !modules->is_array() || modules->empty()) Refuse("no modules");
  std::optional<PackType> packType;
  for (const nlohmann::json& module : *modules) {
    if (!module.is_object()) Refuse("a module is not an object");
    auto type = module.find("type");
    if (type == module.end() || !type->is_string()) Refuse("a module has no type");
    // Tested before TypeOfModule, which does not know this type, so that the failure carries its
    // own kind instead of NotAnAddon.
    if (*type == "world_template") {
      throw ImportError(ImportFailure::WorldTemplate, "manifest.json: a world template, not an add-on pack");
    }
    std::optional<PackType> moduleType = TypeOfModule(type->get<std::string>());
    if (!moduleType) Refuse("unknown module type \"" + type->get<std::string>() + "\"");
    // A behaviour pack may carry scripts beside its data; a pack never mixes kinds of folder.
    if (packType && *packType != *moduleType) Refuse("modules of different kinds of pack");
    packType = moduleType;
  }
  manifest.type = *packType;
  manifest.dependencies = DependenciesOf(root, manifest.formatVersion);
  return manifest;
}

// An empty text does not replace the name, so the pack keeps something to show, but it may clear
// the description. Lookups use the raw strings, so this can be called once per language file, and
// later files override earlier ones.
void PackManifest::ResolveTexts(const PackTexts& texts) {
  if (const std::string* found = texts.Find(nameAsWritten); found && !found->empty()) name = WithoutColourCodes(*found);
  if (const std::string* found = texts.Find(descriptionAsWritten)) description = WithoutColourCodes(*found);
}

namespace {

constexpr std::size_t InstalledManifestLimit = std::size_t{1} << 20;
constexpr std::size_t InstalledTextsLimit = std::size_t{4} << 20;

// lstat looks at the entry itself, so a symbolic link does not count as a regular file even when
// it points to one.
bool IsRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name or description written as a key of the pack's texts ("pack.name") rather than as text.
bool LooksLikeKey(const std::string& text) {
  // "pack.name" passes, while "My Pack 1.2" fails on its spaces. A plain name such as "v1.2"
  // passes too; it stays as it is unless the texts hold that very key.
  if (text.find('.') == std::string::npos || text.size() > 200) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

}  // namespace

// Returns nullopt with a problem added when the manifest is unusable. A language file that cannot
// be read only adds a problem, and the manifest is still returned.
std::optional<PackManifest> PackManifest::ReadInstalled(const std::filesystem::path& packFolder, std::string_view language,
                                                        std::vector<std::string>& problems,
                                                        const std::function<void(const std::filesystem::path&)>& looked) {
  // The callback is optional, and calling an empty std::function would throw. The manifest's path
  // is reported before it is checked, so even a missing one is; a language file is reported only
  // if it exists as a regular file.
  const auto look = [&](const std::filesystem::path& path) {
    if (looked) looked(path);
  };
  std::filesystem::path manifestFile = packFolder / "manifest.json";
  look(manifestFile);
  PackManifest manifest;
  try {
    // A link could lead anywhere, so it is never followed; ReadBoundedFile names any other kind.
    struct stat info {};
    // info starts zeroed, so when lstat fails S_ISLNK is false and the message says "missing".
    if (::lstat(manifestFile.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
      problems.push_back(manifestFile.string() + (S_ISLNK(info.st_mode) ? ": a link, not followed" : ": missing"));
      return std::nullopt;
    }
    // Parse refuses a manifest nested deeper than any pack needs before it builds anything.
    manifest = Parse(engine::ReadBoundedFile(manifestFile, InstalledManifestLimit));
  } catch (const std::exception& error) {
    problems.push_back(packFolder.string() + ": " + error.what());
    return std::nullopt;
  }
  if (LooksLikeKey(manifest.nameAsWritten) || LooksLikeKey(manifest.descriptionAsWritten)) {
    std::vector<std::string> files = PackTextFiles(language);
    // Walks the list backwards: for "es", en_US is applied first and es_ES over it. A key missing
    // from the Spanish file therefore keeps its English text.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
      std::filesystem::path path = packFolder / *file;
      if (!IsRegularFile(path)) continue;
      look(path);
      try {
        manifest.ResolveTexts(PackTexts::Parse(engine::ReadBoundedFile(path, InstalledTextsLimit)));
      } catch (const engine::FileReadError& error) {
        problems.push_back(error.what());
      }
    }
  }
  return manifest;
}

// Drops each "§" together with the character after it, so "§aGreen" becomes "Green". A mark at the
// very end is dropped alone.
std::string WithoutColourCodes(std::string_view text) {
  static constexpr std::string_view Mark = "\xC2\xA7";  // "§" in UTF-8
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // compare shortens its range at the end of the text, so a last single byte is simply unequal
    // to the two-byte mark and is copied.
    if (text.compare(at, Mark.size(), Mark) != 0) {
      shown.push_back(text[at++]);
      continue;
    }
    at += Mark.size();
    // The code character, with the continuation bytes of a character beyond ASCII.
    if (at < text.size()) ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return shown;
}

}  // namespace platform

#include "platform/PackManifest.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>

#include "platform/ImportError.h"

namespace platform {
namespace {

[[noreturn]] void Refuse(const std::string& what) { throw ImportError(ImportFailure::NotAnAddon, "manifest.json: " + what); }

std::optional<PackType> TypeOfModule(const std::string& type) {
  if (type == "data" || type == "script" || type == "client_data") return PackType::Behavior;
  if (type == "resources") return PackType::Resource;
  if (type == "skin_pack") return PackType::Skin;
  return std::nullopt;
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
  }
  return "unknown";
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

std::string PackVersion::ToString() const {
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

PackManifest PackManifest::Parse(std::string_view text) {
  // Pack makers often leave comments in manifests, and the game reads them; so do we.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
  if (root.is_discarded()) Refuse("not JSON");
  if (!root.is_object()) Refuse("not a JSON object");
  auto format = root.find("format_version");
  if (format == root.end() || !format->is_number_integer() || (*format != 1 && *format != 2)) {
    Refuse("format_version is not 1 or 2");
  }
  auto header = root.find("header");
  if (header == root.end() || !header->is_object()) Refuse("no header");

  PackManifest manifest;
  auto name = header->find("name");
  if (name == header->end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    Refuse("header.name is missing");
  }
  manifest.name = name->get<std::string>();
  auto uuid = header->find("uuid");
  if (uuid == header->end() || !uuid->is_string() || !IsUuid(uuid->get_ref<const std::string&>())) {
    Refuse("header.uuid is not a UUID");
  }
  manifest.uuid = uuid->get<std::string>();
  for (char& c : manifest.uuid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto version = header->find("version");
  if (version == header->end() || !version->is_array() || version->size() != 3) {
    Refuse("header.version is not three integers");
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const nlohmann::json& part = (*version)[i];
    if (!part.is_number_integer() || part.get<long long>() < 0) Refuse("header.version is not three integers");
    manifest.version.parts[i] = part.get<long long>();
  }

  auto modules = root.find("modules");
  if (modules == root.end() || !modules->is_array() || modules->empty()) Refuse("no modules");
  std::optional<PackType> packType;
  for (const nlohmann::json& module : *modules) {
    if (!module.is_object()) Refuse("a module is not an object");
    auto type = module.find("type");
    if (type == module.end() || !type->is_string()) Refuse("a module has no type");
    std::optional<PackType> moduleType = TypeOfModule(type->get<std::string>());
    if (!moduleType) Refuse("unknown module type \"" + type->get<std::string>() + "\"");
    // A behaviour pack may carry scripts beside its data; a pack never mixes kinds of folder.
    if (packType && *packType != *moduleType) Refuse("modules of different kinds of pack");
    packType = moduleType;
  }
  manifest.type = *packType;
  return manifest;
}

}  // namespace platform

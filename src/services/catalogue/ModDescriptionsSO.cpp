#include "services/catalogue/ModDescriptionsSO.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string_view>

#include "engine/BoundedFile.h"
#include "engine/Localization.h"
#include "platform/Paths.h"

namespace app {
namespace {

using nlohmann::json;

const std::set<std::string, std::less<>> knownFields = {"fileName",    "titleKey",    "descriptionKey",
                                                        "iconPicture", "listPicture", "galleryPictures"};

class EntryReader {
 public:
  EntryReader(const std::filesystem::path& file, std::size_t index, const json& record)
      : file(file), index(index), record(record) {}

  [[noreturn]] void Fail(std::string_view field, const std::string& reason) const {
    std::string where = file.string() + ": entry " + std::to_string(index);
    if (!field.empty()) where += ", field \"" + std::string(field) + "\"";
    throw CatalogueError(where + ": " + reason);
  }

  std::string String(std::string_view field, bool required) const {
    auto found = record.find(field);
    if (found == record.end()) {
      if (required) Fail(field, "missing");
      return {};
    }
    if (!found->is_string()) Fail(field, "must be a string");
    return found->get<std::string>();
  }

  std::vector<std::string> Strings(std::string_view field) const {
    auto found = record.find(field);
    if (found == record.end()) return {};
    if (!found->is_array()) Fail(field, "must be an array of strings");
    std::vector<std::string> values;
    for (const json& value : *found) {
      if (!value.is_string()) Fail(field, "must be an array of strings");
      values.push_back(value.get<std::string>());
    }
    return values;
  }

 private:
  const std::filesystem::path& file;
  std::size_t index;
  const json& record;
};

json ReadJson(const std::filesystem::path& file) {
  try {
    return engine::ReadBoundedJson(file, engine::DataFileLimit, engine::DataDepthLimit);
  } catch (const engine::FileReadError& error) {
    throw CatalogueError(error.what());
  }
}

}  // namespace

std::shared_ptr<ModDescriptionsSO> ModDescriptionsSO::LoadFile(const std::filesystem::path& file,
                                                               const std::filesystem::path& addonsFolder) {
  const json document = ReadJson(file);
  if (!document.is_array()) throw CatalogueError(file.string() + ": must be an array of mod records");
  std::vector<ModDescription> entries;
  for (std::size_t index = 0; index < document.size(); ++index) {
    const json& record = document[index];
    EntryReader reader(file, index, record);
    if (!record.is_object()) reader.Fail({}, "must be an object");
    for (const auto& [field, value] : record.items()) {
      if (!knownFields.contains(field)) reader.Fail(field, "unknown field");
    }
    ModDescription entry;
    entry.fileName = reader.String("fileName", true);
    entry.titleKey = reader.String("titleKey", false);
    entry.descriptionKey = reader.String("descriptionKey", false);
    entry.iconPicture = reader.String("iconPicture", false);
    entry.listPicture = reader.String("listPicture", false);
    entry.galleryPictures = reader.Strings("galleryPictures");
    // The name becomes a path under the staging folder, so it must stay inside it.
    if (!platform::Paths::IsPlainFileName(entry.fileName)) reader.Fail("fileName", "not a plain file name");
    try {
      entry.GetSaveName();
    } catch (const std::out_of_range& error) {
      reader.Fail("fileName", error.what());
    }
    if (!addonsFolder.empty()) {
      std::error_code error;
      if (!std::filesystem::is_regular_file(addonsFolder / entry.fileName, error)) {
        reader.Fail("fileName", "no such add-on file in " + addonsFolder.string());
      }
    }
    entries.push_back(std::move(entry));
  }
  return std::make_shared<ModDescriptionsSO>(std::move(entries));
}

const ModDescription& ModDescriptionsSO::GetByID(int id) const {
  if (id < 0 || id >= Count()) {
    throw std::out_of_range("Mod id outside the catalogue of " + std::to_string(Count()) + " -> " +
                            std::to_string(id));
  }
  return data[static_cast<std::size_t>(id)];
}

void ModDescriptionsSO::CheckVersionKeys(const engine::Localization& locales) const {
  const engine::Locale* locale = locales.DefaultLocale();
  if (locale == nullptr) throw CatalogueError("Versions texts: no default locale");
  std::string missing;
  for (int id = 0; id < Count(); ++id) {
    if (locales.FindEntry(locale->code, engine::Localization::DefaultTable, VersionsKey(id)) == nullptr) {
      missing += (missing.empty() ? "" : ", ") + VersionsKey(id);
    }
  }
  if (!missing.empty()) {
    throw CatalogueError("Versions texts missing in locale \"" + locale->code + "\" -> " + missing);
  }
}

}  // namespace app

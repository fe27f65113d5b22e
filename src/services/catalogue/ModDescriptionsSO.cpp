#include "services/catalogue/ModDescriptionsSO.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/BoundedFile.h"
#include "engine/JsonEvents.h"
#include "engine/Localization.h"
#include "platform/Paths.h"

namespace app {
namespace {

const std::set<std::string, std::less<>> knownFields = {"fileName",    "titleKey",    "descriptionKey",
                                                        "iconPicture", "listPicture", "galleryPictures"};

// A field's value as the checks need it: a string, an array (with its strings, and whether all of
// its elements were strings), or something else.
struct FieldValue {
  enum class Kind { String, Array, Other } kind = Kind::Other;
  std::string text;
  std::vector<std::string> strings;
  bool allStrings = true;
};

// Reads the catalogue straight from SAX events (engine/JsonEvents.h) into entries, in one pass that also
// counts the nesting: no document is built, so a catalogue of a hundred thousand mods costs its
// text and its entries. The checks and their order are those of a whole-document reader: a file
// that is not JSON, or too deep, is refused as that wherever its first broken entry is; then a top
// level that is not an array; then the first broken entry, each entry checked field by field as
// below (unknown fields first, in name order; a later duplicate field replaces the earlier one).
class CatalogueReader final : public engine::JsonEvents {
 public:
  CatalogueReader(const std::filesystem::path& file, const std::filesystem::path& addonsFolder)
      : file(file), addonsFolder(addonsFolder) {}

  void Scalar() override {
    if (depth == 0) notArray = true;
    if (depth == 1) EntryNotObject();
    if (depth == 2 && inEntry) fields[currentKey] = FieldValue{};
    if (depth == 3 && inArrayField) fields[currentKey].allStrings = false;
  }
  void String(std::string&& value) override {
    if (depth == 0) notArray = true;
    if (depth == 1) EntryNotObject();
    if (depth == 2 && inEntry) {
      FieldValue& field = fields[currentKey];
      field = {};
      field.kind = FieldValue::Kind::String;
      field.text = std::move(value);
    }
    if (depth == 3 && inArrayField) fields[currentKey].strings.push_back(std::move(value));
  }
  void Key(std::string&& value) override {
    if (depth == 2 && inEntry) currentKey = std::move(value);
  }
  void Open(bool object, int) override {
    bool array = !object;
    if (depth == 0 && !array) notArray = true;
    if (depth == 1) {
      if (array) {
        EntryNotObject();
      } else {
        inEntry = true;
        fields.clear();
      }
    }
    if (depth == 2 && inEntry) {
      FieldValue& field = fields[currentKey];
      field = {};
      if (array) {
        field.kind = FieldValue::Kind::Array;
        inArrayField = true;
      }
    }
    if (depth == 3 && inArrayField) fields[currentKey].allStrings = false;
    ++depth;
  }
  void Close(int) override {
    --depth;
    if (depth == 2) inArrayField = false;
    if (depth == 1 && inEntry) {
      inEntry = false;
      FinishEntry();
    }
  }

  bool notArray = false;
  std::optional<std::string> firstBroken;
  std::vector<ModDescription> entries;

 private:
  void EntryNotObject() {
    if (!firstBroken) firstBroken = Where({}) + ": must be an object";
    ++index;
  }
  std::string Where(std::string_view field) const {
    std::string where = file.string() + ": entry " + std::to_string(index);
    if (!field.empty()) where += ", field \"" + std::string(field) + "\"";
    return where;
  }
  // The field's string; empty when absent (an error when required), an error when not a string.
  std::optional<std::string> String(std::string_view field, bool required, std::string& error) const {
    auto found = fields.find(field);
    if (found == fields.end()) {
      if (required) error = Where(field) + ": missing";
      return std::string();
    }
    if (found->second.kind != FieldValue::Kind::String) {
      error = Where(field) + ": must be a string";
      return std::nullopt;
    }
    return found->second.text;
  }
  void FinishEntry() {
    if (firstBroken) {
      // The first broken entry is what is reported; the rest is only read to the end.
      ++index;
      return;
    }
    std::string error;
    ModDescription entry;
    for (const auto& [name, value] : fields) {
      if (!knownFields.contains(name)) {
        error = Where(name) + ": unknown field";
        break;
      }
    }
    auto take = [&](std::string_view name, bool required, std::string& into) {
      if (!error.empty()) return;
      std::optional<std::string> text = String(name, required, error);
      if (text) into = std::move(*text);
    };
    take("fileName", true, entry.fileName);
    take("titleKey", false, entry.titleKey);
    take("descriptionKey", false, entry.descriptionKey);
    take("iconPicture", false, entry.iconPicture);
    take("listPicture", false, entry.listPicture);
    if (error.empty()) {
      if (auto found = fields.find("galleryPictures"); found != fields.end()) {
        if (found->second.kind != FieldValue::Kind::Array || !found->second.allStrings) {
          error = Where("galleryPictures") + ": must be an array of strings";
        } else {
          entry.galleryPictures = std::move(found->second.strings);
        }
      }
    }
    // The name becomes a path under the staging folder, so it must stay inside it.
    if (error.empty() && !platform::Paths::IsPlainFileName(entry.fileName)) error = Where("fileName") + ": not a plain file name";
    if (error.empty()) {
      try {
        entry.GetSaveName();
      } catch (const std::out_of_range& saveName) {
        error = Where("fileName") + ": " + saveName.what();
      }
    }
    if (error.empty() && !addonsFolder.empty()) {
      std::error_code missing;
      if (!std::filesystem::is_regular_file(addonsFolder / entry.fileName, missing)) {
        error = Where("fileName") + ": no such add-on file in " + addonsFolder.string();
      }
    }
    if (!error.empty()) {
      firstBroken = error;
      entries.clear();
    } else {
      entries.push_back(std::move(entry));
    }
    ++index;
  }

  const std::filesystem::path& file;
  const std::filesystem::path& addonsFolder;
  int depth = 0;
  std::size_t index = 0;
  bool inEntry = false;
  bool inArrayField = false;
  std::string currentKey;
  std::map<std::string, FieldValue, std::less<>> fields;
};

}  // namespace

std::shared_ptr<ModDescriptionsSO> ModDescriptionsSO::LoadFile(const std::filesystem::path& file,
                                                               const std::filesystem::path& addonsFolder) {
  std::string text;
  try {
    text = engine::ReadBoundedFile(file, engine::CatalogueFileLimit);
  } catch (const engine::FileReadError& error) {
    throw CatalogueError(error.what());
  }
  CatalogueReader reader(file, addonsFolder);
  engine::JsonEventsResult read = engine::ReadJsonEvents(text, reader, engine::DataDepthLimit);
  if (read.tooDeep) {
    throw CatalogueError(file.string() + ": is nested deeper than " + std::to_string(engine::DataDepthLimit) + " levels");
  }
  if (!read.complete) throw CatalogueError(file.string() + ": not valid JSON: " + read.error);
  if (reader.notArray) throw CatalogueError(file.string() + ": must be an array of mod records");
  if (reader.firstBroken) throw CatalogueError(*reader.firstBroken);
  return std::make_shared<ModDescriptionsSO>(std::move(reader.entries));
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

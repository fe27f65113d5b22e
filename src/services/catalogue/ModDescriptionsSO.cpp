#include "services/catalogue/ModDescriptionsSO.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/BoundedFile.h"
#include "engine/FolderListing.h"
#include "engine/JsonEvents.h"
#include "engine/Localization.h"
#include "platform/Paths.h"

namespace app {
namespace {

// The fields of a record, in the order they are checked; the last is the gallery.
constexpr std::array<std::string_view, 6> knownFields = {"fileName",    "titleKey",    "descriptionKey",
                                                         "iconPicture", "listPicture", "galleryPictures"};
constexpr int Gallery = 5;

// Gallery pictures as they are read: one text and where each name begins.
struct NameList {
  std::string text;
  std::vector<std::uint32_t> bounds{0};
  void Clear() {
    text.clear();
    bounds.assign(1, 0);
  }
  void Add(std::string_view name) {
    text += name;
    bounds.push_back(static_cast<std::uint32_t>(text.size()));
  }
  GalleryPictures View() const { return {text.data(), bounds.data(), bounds.size() - 1}; }
};

// A field's value as the checks need it: a string, an array (with its strings, and whether all of
// its elements were strings), or something else; Absent when the record does not have it.
struct FieldValue {
  enum class Kind { Absent, String, Array, Other } kind = Kind::Absent;
  std::string text;  // a string field's value; its capacity is kept from record to record
  bool allStrings = true;
};

// Reads the catalogue straight from SAX events (engine/JsonEvents.h) into the catalogue, in one pass
// that also counts the nesting: no document is built and the file is never whole in memory, so a
// catalogue of a hundred thousand mods costs its strings. The checks and their order are those of a
// whole-document reader: a file that is not JSON, or too deep, is refused as that wherever its first
// broken entry is; then a top level that is not an array; then the first broken entry, each entry
// checked field by field as below (unknown fields first, in name order; a later duplicate field
// replaces the earlier one).
class CatalogueReader final : public engine::JsonEvents {
 public:
  CatalogueReader(const std::filesystem::path& file, const std::filesystem::path& addonsFolder)
      : file(file), addonsFolder(addonsFolder), addonFiles(addonsFolder) {}

  void Scalar() override {
    if (depth == 0) notArray = true;
    if (depth == 1) EntryNotObject();
    if (depth == 2 && inEntry) Reset(FieldValue::Kind::Other);
    if (depth == 3 && inArrayField) fields[Gallery].allStrings = false;
  }
  void String(std::string_view value) override {
    if (depth == 0) notArray = true;
    if (depth == 1) EntryNotObject();
    if (depth == 2 && inEntry) {
      if (FieldValue* field = Reset(FieldValue::Kind::String)) field->text.assign(value);
    }
    if (depth == 3 && inArrayField) gallery.Add(value);
  }
  void Key(std::string_view value) override {
    if (depth != 2 || !inEntry) return;
    current = -1;
    for (int i = 0; i < static_cast<int>(knownFields.size()) && current < 0; ++i) {
      if (knownFields[static_cast<std::size_t>(i)] == value) current = i;
    }
    if (current < 0 && (!firstUnknown || value < *firstUnknown)) firstUnknown = std::string(value);
  }
  void Open(bool object, int) override {
    bool array = !object;
    if (depth == 0 && !array) notArray = true;
    if (depth == 1) {
      if (array) {
        EntryNotObject();
      } else {
        inEntry = true;
        for (FieldValue& field : fields) field.kind = FieldValue::Kind::Absent;
        firstUnknown.reset();
      }
    }
    if (depth == 2 && inEntry) {
      Reset(array ? FieldValue::Kind::Array : FieldValue::Kind::Other);
      if (array && current == Gallery) inArrayField = true;
    }
    if (depth == 3 && inArrayField) fields[Gallery].allStrings = false;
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
  std::shared_ptr<ModDescriptionsSO> catalogue = std::make_shared<ModDescriptionsSO>();

 private:
  // The current field takes a new value of `kind`; null for a field that is not one of ours.
  FieldValue* Reset(FieldValue::Kind kind) {
    if (current < 0) return nullptr;
    FieldValue& field = fields[static_cast<std::size_t>(current)];
    field.kind = kind;
    field.allStrings = true;
    if (current == Gallery) gallery.Clear();
    return &field;
  }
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
  std::string_view Text(int i, bool required, std::string& error) const {
    const FieldValue& field = fields[static_cast<std::size_t>(i)];
    std::string_view name = knownFields[static_cast<std::size_t>(i)];
    if (field.kind == FieldValue::Kind::Absent) {
      if (required) error = Where(name) + ": missing";
      return {};
    }
    if (field.kind != FieldValue::Kind::String) {
      error = Where(name) + ": must be a string";
      return {};
    }
    return field.text;
  }
  void FinishEntry() {
    if (firstBroken) {
      // The first broken entry is what is reported; the rest is only read to the end.
      ++index;
      return;
    }
    std::string error;
    if (firstUnknown) error = Where(*firstUnknown) + ": unknown field";
    std::array<std::string_view, Gallery> text{};
    for (int i = 0; i < Gallery && error.empty(); ++i) text[static_cast<std::size_t>(i)] = Text(i, i == 0, error);
    if (error.empty()) {
      const FieldValue& field = fields[Gallery];
      if (field.kind != FieldValue::Kind::Absent && (field.kind != FieldValue::Kind::Array || !field.allStrings)) {
        error = Where(knownFields[Gallery]) + ": must be an array of strings";
      }
    }
    const std::string_view fileName = text[0];
    // The name becomes a path under the staging folder, so it must stay inside it.
    if (error.empty() && !platform::Paths::IsPlainFileName(std::string(fileName))) {
      error = Where("fileName") + ": not a plain file name";
    }
    if (error.empty()) {
      try {
        SaveNameOf(fileName);
      } catch (const std::out_of_range& saveName) {
        error = Where("fileName") + ": " + saveName.what();
      }
    }
    if (error.empty() && !addonsFolder.empty() && !addonFiles.HasRegularFile(fileName)) {
      error = Where("fileName") + ": no such add-on file in " + addonsFolder.string();
    }
    if (!error.empty()) {
      firstBroken = error;
      catalogue.reset();
    } else {
      GalleryPictures pictures = fields[Gallery].kind == FieldValue::Kind::Absent ? GalleryPictures() : gallery.View();
      catalogue->Append(fileName, text[1], text[2], text[3], text[4], pictures);
    }
    ++index;
  }

  const std::filesystem::path& file;
  const std::filesystem::path& addonsFolder;
  // One listing of the add-ons folder answers for every entry.
  engine::FolderListing addonFiles;
  int depth = 0;
  std::size_t index = 0;
  bool inEntry = false;
  bool inArrayField = false;
  int current = -1;  // the field being read, -1 for one that is not ours
  std::array<FieldValue, knownFields.size()> fields;
  NameList gallery;
  std::optional<std::string> firstUnknown;
};

}  // namespace

ModDescriptionsSO::ModDescriptionsSO(const std::vector<ModDescription>& data) {
  NameList gallery;
  for (const ModDescription& mod : data) {
    gallery.Clear();
    for (const std::string& picture : mod.galleryPictures) gallery.Add(picture);
    Append(mod.fileName, mod.titleKey, mod.descriptionKey, mod.iconPicture, mod.listPicture, gallery.View());
  }
}

void ModDescriptionsSO::AddString(std::string_view value) {
  if (value.size() > std::numeric_limits<std::uint32_t>::max() - text.size()) {
    throw CatalogueError("The catalogue's text is larger than 4 GiB");
  }
  text += value;
  bounds.push_back(static_cast<std::uint32_t>(text.size()));
}

void ModDescriptionsSO::Append(std::string_view fileName, std::string_view titleKey, std::string_view descriptionKey,
                               std::string_view iconPicture, std::string_view listPicture,
                               const GalleryPictures& gallery) {
  if (bounds.empty()) bounds.push_back(0);
  if (firsts.empty()) firsts.push_back(0);
  for (std::string_view value : {fileName, titleKey, descriptionKey, iconPicture, listPicture}) AddString(value);
  for (std::string_view picture : gallery) AddString(picture);
  firsts.push_back(static_cast<std::uint32_t>(bounds.size() - 1));
}

std::shared_ptr<ModDescriptionsSO> ModDescriptionsSO::LoadFile(const std::filesystem::path& file,
                                                               const std::filesystem::path& addonsFolder) {
  CatalogueReader reader(file, addonsFolder);
  // The strings of the entries are never longer than the file; untouched room costs no memory.
  std::error_code unknown;
  std::uintmax_t size = std::filesystem::file_size(file, unknown);
  if (!unknown && size <= engine::CatalogueFileLimit) reader.catalogue->ReserveText(static_cast<std::size_t>(size));
  engine::JsonEventsResult read;
  try {
    read = engine::ReadJsonFileEvents(file, engine::CatalogueFileLimit, reader, engine::DataDepthLimit);
  } catch (const engine::FileReadError& error) {
    throw CatalogueError(error.what());
  }
  if (read.tooDeep) {
    throw CatalogueError(file.string() + ": is nested deeper than " + std::to_string(engine::DataDepthLimit) + " levels");
  }
  if (!read.complete) throw CatalogueError(file.string() + ": not valid JSON: " + read.error);
  if (reader.notArray) throw CatalogueError(file.string() + ": must be an array of mod records");
  if (reader.firstBroken) throw CatalogueError(*reader.firstBroken);
  return std::move(reader.catalogue);
}

std::string_view VersionsKeys::Of(int id) {
  char* end = std::to_chars(text + Prefix, text + sizeof text, static_cast<long long>(id) + 1).ptr;
  return {text, static_cast<std::size_t>(end - text)};
}

std::string ModDescriptionsSO::VersionsKey(int id) { return std::string(VersionsKeys().Of(id)); }

ModEntry ModDescriptionsSO::GetByID(int id) const {
  if (id < 0 || id >= Count()) {
    throw std::out_of_range("Mod id outside the catalogue of " + std::to_string(Count()) + " -> " +
                            std::to_string(id));
  }
  const std::size_t first = firsts[static_cast<std::size_t>(id)];
  const std::size_t next = firsts[static_cast<std::size_t>(id) + 1];
  auto field = [&](std::size_t i) {
    return std::string_view(text.data() + bounds[first + i], bounds[first + i + 1] - bounds[first + i]);
  };
  return ModEntry{field(0), field(1), field(2), field(3), field(4),
                  GalleryPictures(text.data(), bounds.data() + first + Fields, next - first - Fields)};
}

void ModDescriptionsSO::CheckVersionKeys(const engine::Localization& locales) const {
  const engine::Locale* locale = locales.DefaultLocale();
  if (locale == nullptr) throw CatalogueError("Versions texts: no default locale");
  const engine::StringTable* texts = locales.FindTable(locale->code, engine::Localization::DefaultTable);
  std::string missing;
  VersionsKeys keys;
  for (int id = 0; id < Count(); ++id) {
    std::string_view key = keys.Of(id);
    if (!texts || !texts->Find(key)) {
      if (!missing.empty()) missing += ", ";
      missing += key;
    }
  }
  if (!missing.empty()) {
    throw CatalogueError("Versions texts missing in locale \"" + locale->code + "\" -> " + missing);
  }
}

}  // namespace app

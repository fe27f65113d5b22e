/*
 * Loads locale files into string tables, picks a locale and looks texts up. LoadFolder reads the
 * index as a document, then drives each locale's file through an event handler that fills tables
 * directly; values of the wrong kind are noted during the parse and reported after it. Lookups try
 * the selected locale, then the default one, then give back the key.
 */
#include "engine/Localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/BoundedFile.h"
#include "engine/JsonEvents.h"

namespace engine {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
  nlohmann::json parsed;
  try {
    parsed = ReadBoundedJson(file, DataFileLimit, DataDepthLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Locale file " + std::string(error.what()));
  }
  if (!parsed.is_object()) throw std::runtime_error("Locale file " + file.string() + ": not a JSON object");
  return parsed;
}

// A table of a locale file as read: its texts, or (when its value is not an object) nothing, and the
// keys whose value is not a string.
struct TableRead {
  bool isObject = true;
  StringTable texts;
  std::set<std::string, std::less<>> notText;
};
using LocaleFile = std::map<std::string, TableRead, std::less<>>;

// Reads a locale file straight from SAX events (JsonEvents.h), in one pass that also counts the
// nesting, into its tables: no document is built, and each text is copied once, into the table it
// stays in. A later duplicate replaces the earlier one.
class LocaleFileReader final : public JsonEvents {
 public:
  // `expected`: about how many entries a table of this file may hold.
  explicit LocaleFileReader(std::size_t expected) : expected(expected) {}

  void Scalar() override { NotText(); }
  void String(std::string_view value) override {
    if (depth == 0) notObject = true;
    if (depth == 1 && !notObject) NotTable();
    if (depth == 2 && InTable()) {
      current->texts.Set(item, value);
      // A later string clears the mark of an earlier non-string under the same key: {"a": 1, "a":
      // "x"} inside a table ends as the valid text x.
      if (!current->notText.empty()) current->notText.erase(item);
    }
  }
  void Key(std::string_view value) override {
    if (depth == 1) table.assign(value);
    if (depth == 2) item.assign(value);
  }
  void Open(bool object, int) override {
    if (depth == 0 && !object) notObject = true;
    if (depth == 1 && !notObject) {
      tableIsObject = object;
      if (object) {
        // The pointer stays good while further tables are added, since map nodes do not move.
        // Resetting the entry drops what an earlier table of the same name held.
        current = &content[table];
        *current = TableRead{};
        current->texts.Reserve(expected);
      } else {
        NotTable();
      }
    }
    if (depth == 2 && InTable()) current->notText.insert(item);
    ++depth;
  }
  void Close(int) override { --depth; }

  LocaleFile content;
  bool notObject = false;

 private:
  // Inside an object that is a table of the top-level object.
  bool InTable() const { return !notObject && tableIsObject; }
  void NotTable() {
    TableRead& read = content[table];
    read = TableRead{};
    read.isObject = false;
  }
  void NotText() {
    if (depth == 0) notObject = true;
    if (depth == 1 && !notObject) NotTable();
    if (depth == 2 && InTable()) current->notText.insert(item);
  }

  std::size_t expected;
  // Containers open around the current event: 0 is the root value, 1 a table's value, 2 an entry's
  // value. Deeper events change no table, because the container holding them was already marked as
  // a wrong entry, table or root.
  int depth = 0;
  bool tableIsObject = false;
  TableRead* current = nullptr;
  std::string table, item;
};

LocaleFile ReadLocaleFile(const std::filesystem::path& file) {
  // A text with its key and quotes takes some 100 bytes of the file.
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(file, unknown);
  // Within the cap, a file of 2,000,000 bytes reserves 20,000 entries for each table. An unknown
  // size reserves nothing and is no error yet; the read below reports a file that cannot be read.
  LocaleFileReader reader(unknown ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, CatalogueFileLimit) / 100));
  JsonEventsResult read;
  try {
    read = ReadJsonFileEvents(file, CatalogueFileLimit, reader, DataDepthLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Locale file " + std::string(error.what()));
  }
  const std::string shown = "Locale file " + file.string() + ": ";
  // Stopping for depth also leaves complete false, with an empty error text, so this test has to
  // come before the next one.
  if (read.tooDeep) throw std::runtime_error(shown + "is nested deeper than " + std::to_string(DataDepthLimit) + " levels");
  if (!read.complete) throw std::runtime_error(shown + "not valid JSON: " + read.error);
  if (reader.notObject) throw std::runtime_error(shown + "not a JSON object");
  // A member of a local is not moved implicitly; without the move every table would be copied.
  return std::move(reader.content);
}

// Makes codes comparable: "pt_BR" and "pt-BR" both become "pt-br". The cast to unsigned char is
// needed because tolower is undefined for negative char values.
std::string Normalize(std::string_view code) {
  std::string out;
  for (char c : code) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Locale& Localization::AddLocale(std::string code, std::string name) {
  // Each locale has its own allocation, so the returned reference and pointers held elsewhere
  // survive growth of the vector. The first locale added becomes the default if none is set.
  locales.push_back(std::make_unique<Locale>(Locale{std::move(code), std::move(name)}));
  if (!defaultLocale) defaultLocale = locales.back().get();
  return *locales.back();
}

Locale* Localization::FindLocale(std::string_view code) const {
  for (const auto& locale : locales) {
    // An exact comparison: "pt_BR" does not find "pt-BR" here, unlike in MatchSystemLanguage.
    if (locale->code == code) return locale.get();
  }
  return nullptr;
}

void Localization::SelectLocale(Locale* locale) {
  if (locale == selected) return;
  // Stored before the signal is raised, so a listener that calls GetString already gets the new
  // locale's texts.
  selected = locale;
  SelectedLocaleChanged.Invoke(locale);
}

Locale* Localization::MatchSystemLanguage(std::string_view lang) const {
  // "pt_BR.UTF-8" is cut to "pt_BR", giving full "pt-br" and language "pt". The passes below then
  // try "pt-br", plain "pt", and last the first listed locale of that language, such as "pt-PT".
  // "C.UTF-8" is cut to "C" and matches nothing.
  std::string_view base = lang.substr(0, lang.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return nullptr;
  std::string full = Normalize(base);
  std::string language = full.substr(0, full.find('-'));
  for (const auto& locale : locales) {
    if (Normalize(locale->code) == full) return locale.get();
  }
  for (const auto& locale : locales) {
    if (Normalize(locale->code) == language) return locale.get();
  }
  for (const auto& locale : locales) {
    std::string code = Normalize(locale->code);
    if (code.substr(0, code.find('-')) == language) return locale.get();
  }
  return nullptr;
}

void Localization::SelectSystemLocale() {
  const char* lang = std::getenv("LANG");
  Locale* match = lang ? MatchSystemLanguage(lang) : nullptr;
  SelectLocale(match ? match : defaultLocale);
}

// Creates the locale's map and the table on first use; the code need not belong to an added
// locale. Strings for the map keys are built only when something is inserted.
void Localization::SetEntry(std::string_view localeCode, std::string_view table, std::string_view key,
                            std::string_view text) {
  auto byLocale = tables.find(localeCode);
  if (byLocale == tables.end()) byLocale = tables.emplace(std::string(localeCode), std::map<std::string, StringTable, std::less<>>()).first;
  auto byTable = byLocale->second.find(table);
  if (byTable == byLocale->second.end()) byTable = byLocale->second.emplace(std::string(table), StringTable()).first;
  byTable->second.Set(key, text);
}

const StringTable* Localization::FindTable(std::string_view localeCode, std::string_view table) const {
  auto byLocale = tables.find(localeCode);
  if (byLocale == tables.end()) return nullptr;
  auto byTable = byLocale->second.find(table);
  return byTable == byLocale->second.end() ? nullptr : &byTable->second;
}

std::optional<std::string_view> Localization::FindEntry(std::string_view localeCode, std::string_view table,
                                                        std::string_view key) const {
  const StringTable* texts = FindTable(localeCode, table);
  return texts ? texts->Find(key) : std::nullopt;
}

std::string Localization::GetString(std::string_view table, std::string_view key) const {
  if (selected) {
    // What counts is whether the entry exists, not whether its text has any characters. The result
    // is a copy, so it outlives later changes to the table.
    if (auto text = FindEntry(selected->code, table, key)) return std::string(*text);
  }
  if (defaultLocale) {
    if (auto text = FindEntry(defaultLocale->code, table, key)) return std::string(*text);
  }
  return std::string(key);
}

std::vector<std::string> Localization::Keys(std::string_view localeCode, std::string_view table) const {
  std::vector<std::string> keys;
  const StringTable* texts = FindTable(localeCode, table);
  if (!texts) return keys;
  for (std::string_view key : texts->Keys()) keys.emplace_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Localization::LoadFolder(const std::filesystem::path& folder) {
  nlohmann::json index = ReadJson(folder / "locales.json");
  if (!index.contains("locales") || !index["locales"].is_array() || index["locales"].empty()) {
    throw std::runtime_error((folder / "locales.json").string() + ": \"locales\" must be a non-empty array");
  }
  for (const auto& entry : index["locales"]) {
    // A missing "code" yields a null value, which is not a string, so one test covers both the
    // absent and the mistyped case.
    if (!entry.is_object() || !entry.value("code", nlohmann::json()).is_string()) {
      throw std::runtime_error((folder / "locales.json").string() + ": every locale needs a \"code\"");
    }
    std::string code = entry["code"].get<std::string>();
    std::string name = entry.value("name", code);
    if (FindLocale(code)) throw std::runtime_error((folder / "locales.json").string() + ": locale listed twice: " + code);
    AddLocale(code, name);
    std::filesystem::path file = folder / (code + ".json");
    LocaleFile content = ReadLocaleFile(file);
    // Checked in name order, tables then their entries, so the fault named is the same however the
    // file orders them.
    for (const auto& [table, read] : content) {
      if (!read.isObject) throw std::runtime_error(file.string() + ": table \"" + table + "\" is not an object");
      if (!read.notText.empty()) {
        throw std::runtime_error(file.string() + ": entry \"" + *read.notText.begin() + "\" is not a string");
      }
    }
    // Reached only after the whole file has passed the checks, so a refused file leaves no texts
    // behind.
    auto& byTable = tables[code];
    for (auto& [table, read] : content) {
      StringTable& target = byTable[table];
      // An empty table takes over the file's texts without copying. One already filled, by
      // SetEntry for example, is merged key by key: the file's text wins and keys it lacks stay.
      if (target.Size() == 0) {
        target = std::move(read.texts);
      } else {
        for (std::string_view key : read.texts.Keys()) target.Set(key, *read.texts.Find(key));
      }
    }
  }
  // Resolved after the loop because the default may name any locale in the list. Without this key
  // the default stays as it was, which is the first locale added unless another was set.
  if (index.contains("default")) {
    Locale* fallback = index["default"].is_string() ? FindLocale(index["default"].get<std::string>()) : nullptr;
    if (!fallback) throw std::runtime_error((folder / "locales.json").string() + ": unknown default locale");
    defaultLocale = fallback;
  }
}

}  // namespace engine

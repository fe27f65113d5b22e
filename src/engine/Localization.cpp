#include "engine/Localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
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

// A locale file as read: tables (none when the value is not an object) of texts (none when not a string).
using LocaleFile = std::map<std::string, std::optional<std::map<std::string, std::optional<std::string>>>>;

// Reads a locale file straight from SAX events (JsonEvents.h), in one pass that also counts the
// nesting, into its tables: no document is built. A later duplicate replaces the earlier one.
class LocaleFileReader final : public JsonEvents {
 public:
  void Scalar() override { NotText(); }
  void String(std::string&& value) override {
    if (depth == 0) notObject = true;
    if (depth == 1 && !notObject) content[table].reset();
    if (depth == 2 && InTable()) (*content[table])[item] = std::move(value);
  }
  void Key(std::string&& value) override {
    if (depth == 1) table = std::move(value);
    if (depth == 2) item = std::move(value);
  }
  void Open(bool object, int) override {
    if (depth == 0 && !object) notObject = true;
    if (depth == 1 && !notObject) {
      tableIsObject = object;
      if (object) {
        content[table].emplace();
      } else {
        content[table].reset();
      }
    }
    if (depth == 2 && InTable()) (*content[table])[item].reset();
    ++depth;
  }
  void Close(int) override { --depth; }

  LocaleFile content;
  bool notObject = false;

 private:
  // Inside an object that is a table of the top-level object.
  bool InTable() const { return !notObject && tableIsObject; }
  void NotText() {
    if (depth == 0) notObject = true;
    if (depth == 1 && !notObject) content[table].reset();
    if (depth == 2 && InTable()) (*content[table])[item].reset();
  }

  int depth = 0;
  bool tableIsObject = false;
  std::string table, item;
};

LocaleFile ReadLocaleFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = ReadBoundedFile(file, CatalogueFileLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Locale file " + std::string(error.what()));
  }
  LocaleFileReader reader;
  JsonEventsResult read = ReadJsonEvents(text, reader, DataDepthLimit);
  const std::string shown = "Locale file " + file.string() + ": ";
  if (read.tooDeep) throw std::runtime_error(shown + "is nested deeper than " + std::to_string(DataDepthLimit) + " levels");
  if (!read.complete) throw std::runtime_error(shown + "not valid JSON: " + read.error);
  if (reader.notObject) throw std::runtime_error(shown + "not a JSON object");
  return std::move(reader.content);
}

std::string Normalize(std::string_view code) {
  std::string out;
  for (char c : code) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Locale& Localization::AddLocale(std::string code, std::string name) {
  locales.push_back(std::make_unique<Locale>(Locale{std::move(code), std::move(name)}));
  if (!defaultLocale) defaultLocale = locales.back().get();
  return *locales.back();
}

Locale* Localization::FindLocale(std::string_view code) const {
  for (const auto& locale : locales) {
    if (locale->code == code) return locale.get();
  }
  return nullptr;
}

void Localization::SelectLocale(Locale* locale) {
  if (locale == selected) return;
  selected = locale;
  SelectedLocaleChanged.Invoke(locale);
}

Locale* Localization::MatchSystemLanguage(std::string_view lang) const {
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

void Localization::SetEntry(std::string_view localeCode, std::string_view table, std::string_view key,
                            std::string text) {
  tables[std::string(localeCode)][std::string(table)][std::string(key)] = std::move(text);
}

const std::string* Localization::FindEntry(std::string_view localeCode, std::string_view table,
                                           std::string_view key) const {
  auto byLocale = tables.find(localeCode);
  if (byLocale == tables.end()) return nullptr;
  auto byTable = byLocale->second.find(table);
  if (byTable == byLocale->second.end()) return nullptr;
  auto entry = byTable->second.find(key);
  return entry == byTable->second.end() ? nullptr : &entry->second;
}

std::string Localization::GetString(std::string_view table, std::string_view key) const {
  if (selected) {
    if (const std::string* text = FindEntry(selected->code, table, key)) return *text;
  }
  if (defaultLocale) {
    if (const std::string* text = FindEntry(defaultLocale->code, table, key)) return *text;
  }
  return std::string(key);
}

std::vector<std::string> Localization::Keys(std::string_view localeCode, std::string_view table) const {
  std::vector<std::string> keys;
  auto byLocale = tables.find(localeCode);
  if (byLocale == tables.end()) return keys;
  auto byTable = byLocale->second.find(table);
  if (byTable == byLocale->second.end()) return keys;
  for (const auto& [key, text] : byTable->second) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Localization::LoadFolder(const std::filesystem::path& folder) {
  nlohmann::json index = ReadJson(folder / "locales.json");
  if (!index.contains("locales") || !index["locales"].is_array() || index["locales"].empty()) {
    throw std::runtime_error((folder / "locales.json").string() + ": \"locales\" must be a non-empty array");
  }
  for (const auto& entry : index["locales"]) {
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
    for (auto& [table, items] : content) {
      if (!items) throw std::runtime_error(file.string() + ": table \"" + table + "\" is not an object");
      for (auto& [key, text] : *items) {
        if (!text) throw std::runtime_error(file.string() + ": entry \"" + key + "\" is not a string");
      }
    }
    auto& byTable = tables[code];
    for (auto& [table, items] : content) {
      Table& target = byTable[table];
      target.reserve(target.size() + items->size());
      for (auto& [key, text] : *items) target.insert_or_assign(key, std::move(*text));
    }
  }
  if (index.contains("default")) {
    Locale* fallback = index["default"].is_string() ? FindLocale(index["default"].get<std::string>()) : nullptr;
    if (!fallback) throw std::runtime_error((folder / "locales.json").string() + ": unknown default locale");
    defaultLocale = fallback;
  }
}

}  // namespace engine

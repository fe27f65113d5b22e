#include "engine/Localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/BoundedFile.h"

namespace engine {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
  nlohmann::json parsed;
  try {
    parsed = ReadBoundedJson(file, CatalogueFileLimit, DataDepthLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Locale file " + std::string(error.what()));
  }
  if (!parsed.is_object()) throw std::runtime_error("Locale file " + file.string() + ": not a JSON object");
  return parsed;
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
    nlohmann::json content = ReadJson(file);
    for (auto table = content.begin(); table != content.end(); ++table) {
      if (!table->is_object()) throw std::runtime_error(file.string() + ": table \"" + table.key() + "\" is not an object");
      for (auto item = table->begin(); item != table->end(); ++item) {
        if (!item->is_string()) {
          throw std::runtime_error(file.string() + ": entry \"" + item.key() + "\" is not a string");
        }
        SetEntry(code, table.key(), item.key(), item->get<std::string>());
      }
    }
  }
  if (index.contains("default")) {
    Locale* fallback = index["default"].is_string() ? FindLocale(index["default"].get<std::string>()) : nullptr;
    if (!fallback) throw std::runtime_error((folder / "locales.json").string() + ": unknown default locale");
    defaultLocale = fallback;
  }
}

}  // namespace engine

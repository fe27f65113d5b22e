#pragma once
// Localization: an ordered list of available locales (objects with identity: callers compare
// locale pointers), the selected locale with a change signal, and string tables per locale. A
// missing entry falls back to the default locale's entry, else to the key itself.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Signal.h"
#include "engine/StringTable.h"

namespace engine {

struct Locale {
  std::string code;  // identifier code ("en", "pt-BR")
  std::string name;  // display name in its own language
};

class Localization {
 public:
  static constexpr const char* DefaultTable = "Translations";

  Locale& AddLocale(std::string code, std::string name);
  const std::vector<std::unique_ptr<Locale>>& AvailableLocales() const { return locales; }
  Locale* FindLocale(std::string_view code) const;

  Locale* DefaultLocale() const { return defaultLocale; }
  void SetDefaultLocale(Locale* locale) { defaultLocale = locale; }

  Locale* SelectedLocale() const { return selected; }
  // Raises SelectedLocaleChanged when the selection changes.
  void SelectLocale(Locale* locale);
  Signal<Locale*> SelectedLocaleChanged;

  // The locale matching a system language such as "pt_BR.UTF-8" (full code, then language only);
  // null when none matches.
  Locale* MatchSystemLanguage(std::string_view lang) const;
  // First-start selection: the system language ($LANG) if available, else the default.
  void SelectSystemLocale();

  void SetEntry(std::string_view localeCode, std::string_view table, std::string_view key, std::string_view text);
  // The entry's text, valid until that table changes; nothing when the locale, table or key is not there.
  std::optional<std::string_view> FindEntry(std::string_view localeCode, std::string_view table,
                                            std::string_view key) const;
  // One table of one locale, for callers that look up many keys in it; null when there is none.
  const StringTable* FindTable(std::string_view localeCode, std::string_view table = DefaultTable) const;
  // The entry for `key` in the selected locale, with the project-wide fallback.
  std::string GetString(std::string_view key) const { return GetString(DefaultTable, key); }
  std::string GetString(std::string_view table, std::string_view key) const;
  // Keys of one table of one locale.
  std::vector<std::string> Keys(std::string_view localeCode, std::string_view table = DefaultTable) const;

  // Reads `locales.json` ({"default": code, "locales": [{"code", "name"}...]}) and one
  // `<code>.json` per locale ({"<table>": {key: text}}). Throws std::runtime_error naming the file.
  void LoadFolder(const std::filesystem::path& folder);

 private:
  // Texts are looked up by a hash of the key (a catalogue brings several texts per mod) and kept
  // compact (StringTable); Keys() sorts.
  std::vector<std::unique_ptr<Locale>> locales;
  std::map<std::string, std::map<std::string, StringTable, std::less<>>, std::less<>> tables;
  Locale* defaultLocale = nullptr;
  Locale* selected = nullptr;
};

}  // namespace engine

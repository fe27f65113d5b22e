#include "services/library/GameLibraryWatcher.h"

#include "engine/Container.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "services/library/GameLibraryService.h"

namespace app {

std::string PackLanguageOf(const std::string& localeCode) {
  static const std::pair<const char*, const char*> known[] = {
      {"en", "en_US"}, {"es", "es_ES"}, {"pt", "pt_PT"}, {"ru", "ru_RU"}, {"de", "de_DE"}, {"fr", "fr_FR"},
  };
  std::string code = localeCode;
  for (char& c : code) {
    if (c == '-') c = '_';
  }
  if (code.find('_') != std::string::npos) return code;
  for (const auto& [shortCode, full] : known) {
    if (code == shortCode) return full;
  }
  return code.empty() ? "en_US" : code + "_" + code;
}

void GameLibraryWatcher::Inject(const engine::Container& container) {
  if (!service) service = container.TryResolve<GameLibraryService>();
}

void GameLibraryWatcher::OnCreate() {
  if (!service) return;
  engine::Localization& locales = Loop().Locales();
  if (engine::Locale* locale = locales.SelectedLocale()) service->SetLanguage(PackLanguageOf(locale->code));
  localeToken = locales.SelectedLocaleChanged.AddListener([this](engine::Locale* locale) {
    if (locale && service) service->SetLanguage(PackLanguageOf(locale->code));
  });
}

void GameLibraryWatcher::OnUpdate() {
  if (service) service->Update(Loop().GetTime().time, Loop().GetInput().FocusGained());
}

void GameLibraryWatcher::OnDestroy() {
  if (localeToken != 0) Loop().Locales().SelectedLocaleChanged.RemoveListener(localeToken);
  localeToken = 0;
}

}  // namespace app

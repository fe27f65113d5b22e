/*
 * Ties the library service to the frame loop and to the selected language. Without a service,
 * creation and updates do nothing.
 */
#include "services/library/GameLibraryWatcher.h"

#include "engine/Container.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "services/library/GameLibraryService.h"

namespace app {

void GameLibraryWatcher::Inject(const engine::Container& container) {
  // A service given to the constructor wins over the container's.
  if (!service) service = container.TryResolve<GameLibraryService>();
}

void GameLibraryWatcher::OnCreate() {
  if (!service) return;
  engine::Localization& locales = Loop().Locales();
  // Handed over before listening, since the listener hears only later changes.
  if (engine::Locale* locale = locales.SelectedLocale()) service->SetLanguage(locale->code);
  localeToken = locales.SelectedLocaleChanged.AddListener([this](engine::Locale* locale) {
    if (locale && service) service->SetLanguage(locale->code);
  });
}

void GameLibraryWatcher::OnUpdate() {
  if (!service) return;
  service->Update(Loop().GetTime().time, Loop().GetInput().FocusGained());
  // Notifications wake the loop themselves; the slow look needs its frame.
  if (std::optional<double> next = service->NextLook()) Loop().RequestFrameAt(*next);
}

void GameLibraryWatcher::OnDestroy() {
  // The listener captures this, so it must go before the component does; token 0 means none was
  // added.
  if (localeToken != 0) Loop().Locales().SelectedLocaleChanged.RemoveListener(localeToken);
  localeToken = 0;
}

}  // namespace app

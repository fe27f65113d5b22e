/*
 * Joins the start of the app and the end of a save to the stored preferences and the popups.
 * OnCreate settles the sound switch; OnStart begins a routine that picks the stored language,
 * waits, then hands the two save handlers to MinecraftPlugin. Those handlers meet in
 * SetSavingResult, which needs the WindowsManager that Inject resolves.
 */
#include "app/AppCore.h"

#include <stdexcept>

#include "engine/Container.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/catalogue/MinecraftPlugin.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace app {

ModEntry AppCore::GetModDescription(int id) const {
  if (!modDescriptions) throw std::logic_error("AppCore has no mod catalogue");
  return modDescriptions->GetByID(id);
}

void AppCore::SetSavingResult(SavingResult status) {
  if (windowsManager == nullptr) throw std::logic_error("AppCore has no WindowsManager");
  windowsManager->HideSavingPopup(status != SavingResult::Unsuccessful);
}

void AppCore::SavingSucceful() { SetSavingResult(SavingResult::Successful); }

void AppCore::SavingUnssucceful(std::string error) {
  engine::Log::Error("Add-on not saved -> " + error);
  SetSavingResult(SavingResult::Unsuccessful);
}

void AppCore::VisitFields(engine::FieldVisitor& visitor) { visitor.Field("modDescriptions", modDescriptions); }

void AppCore::Inject(const engine::Container& container) { windowsManager = &container.Resolve<WindowsManager>(); }

void AppCore::OnCreate() {
  // Sound is on when nothing is stored or the stored value is 1; a stored 0, or any other number,
  // turns it off.
  engine::Preferences& prefs = engine::Prefs();
  // The setter writes the value back, so "sound" is on disk after every start.
  SoundsManager::SetIsSoundOn(!prefs.HasKey(SoundsManager::SoundKey) || prefs.GetInt(SoundsManager::SoundKey) == 1);
}

void AppCore::OnStart() { StartRoutine(StartJob()); }

engine::Routine AppCore::StartJob() {
  engine::Preferences& prefs = engine::Prefs();
  // With no stored code the selection made by Application, such as the system locale, stays.
  if (prefs.HasKey(LocaleKey)) {
    std::string code = prefs.GetString(LocaleKey);
    engine::Localization& locales = engine::Locales();
    // An unknown code keeps the service's own selection.
    if (engine::Locale* locale = locales.FindLocale(code)) {
      locales.SelectLocale(locale);
    } else {
      engine::Log::Warning("Unknown stored locale -> " + code);
    }
  }
  co_await engine::WaitSeconds{CallbacksDelay};
  MinecraftPlugin* bridge = MinecraftPlugin::Instance();
  // Without the bridge the handlers are not registered, but the language chosen above stays in
  // force.
  if (bridge == nullptr) {
    engine::Log::Error("No installer bridge to register the save handlers with");
    co_return;
  }
  bridge->SetCallbacks([this] { SavingSucceful(); }, [this](std::string error) { SavingUnssucceful(std::move(error)); });
}

}  // namespace app

#pragma once
// The application core: restores the sound switch and the interface language at start, registers
// the handlers for the installer plugin's save reports, serves catalogue look-ups by mod id, turns
// the end of a manual save into its message, and carries the ads manager's first-run flag.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "services/LocalePreference.h"
#include "services/ads/FirstAdRunFlag.h"
#include "services/catalogue/ModCatalogue.h"
#include "services/catalogue/ModDescription.h"

namespace app {

class ModDescriptionsSO;
class WindowsManager;

class AppCore : public engine::Component, public ModCatalogue, public FirstAdRunFlag {
 public:
  // Preference with the identifier code of the selected locale (written by the settings popup).
  static constexpr const char* LocaleKey = LocalePreferenceKey;
  // From the first frame to the registration of the save handlers.
  static constexpr double CallbacksDelay = 0.5;

  // The catalogue entry of a mod id; std::out_of_range outside the catalogue.
  ModEntry GetModDescription(int id) const override;

  // Ends a manual save: the saving popup goes and the message tells the outcome ("file_not_saved"
  // for Unsuccessful, "file_saved" otherwise).
  void SetSavingResult(SavingResult status);
  // The installer plugin's reports, delivered on the main loop.
  void SavingSucceful();
  // Logs the plugin's error text at error level before ending the save as failed.
  void SavingUnssucceful(std::string error);

  // True from creation until the ads manager has finished its first interstitial preload.
  bool IsFirstAdRun() const override { return isFirstAdRun; }
  void SetIsFirstAdRun(bool value) override { isFirstAdRun = value; }

  const std::shared_ptr<ModDescriptionsSO>& ModDescriptions() const override { return modDescriptions; }
  void SetModDescriptions(std::shared_ptr<ModDescriptionsSO> value) { modDescriptions = std::move(value); }
  WindowsManager* GetWindowsManager() const { return windowsManager; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine StartJob();

  std::shared_ptr<ModDescriptionsSO> modDescriptions;
  WindowsManager* windowsManager = nullptr;
  bool isFirstAdRun = true;
};

}  // namespace app

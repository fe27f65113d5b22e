#pragma once
// The install screen. Each showing first plays a three-second preparation (a percentage over an
// overlay), then offers the two ways to install the mod it was initialized with:
// - automatic: when the game is installed, the packaged file is staged and opened with the file
//   opener, so the game imports it; otherwise the "msg_not_installed" message;
// - manual: the saving popup, then the staged file goes to the installer plugin with its save name;
//   the plugin's report (through the application core) closes the popup with its message.
// A failure before the file is handed on ends in a message too: "install_failed" on the automatic
// route, the saving popup closed with "file_not_saved" on the manual one.
//
// On the desktop the file opener may import the add-on into the game itself: the message then says
// that it is in the game (or why not: "import_<reason>"). That import runs on a worker thread while
// the window keeps drawing, with the import popup's progress once it takes longer than
// ImportProgressDelay. An opener program that ends with a
// failure within its first seconds shows "install_failed" as well.
//
// The install jobs and the back-to-mods routine run on the application-wide hosts, so they finish
// when the screen is hidden meanwhile; the preparation belongs to the screen and stops with it.
#include <filesystem>

#include "engine/Routine.h"
#include "platform/FileOpener.h"
#include "framework/ClickBinding.h"
#include "framework/ScreenHooks.h"
#include "screens/mods/InstallScreenBaseController.h"
#include "services/catalogue/ModDescription.h"

namespace app {

class ModCatalogue;
class InstalledAddons;
class InstallScreenView;

class InstallScreenController : public InstallScreenBaseController, public InstallScreenHook {
 public:
  static constexpr double PrepareSeconds = 3.0;
  static constexpr double ManualInstallDelay = 0.1;
  static constexpr const char* NotInstalledKey = "msg_not_installed";
  static constexpr const char* InstallFailedKey = "install_failed";

  // -1 keeps the mod of the previous showing.
  void Initialize(int id) override;
  // Shown as every screen, then the preparation starts over from 00%.
  void ShowThis(bool withoutHide) override;

  int ModId() const { return modId; }
  InstallScreenView* CurrentView() const { return currentView; }

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  // Back and rate-us, then install, install manually, back to mods.
  void Subscribe() override;
  // Back to mods, install, install manually, then back and rate-us.
  void Unsubscribe() override;

 private:
  void OnInstallAutoButtonClick();
  void OnInstallManuallyButtonClick();
  void OnBackToModsButtonClick();
  engine::Routine StartFakeLoading();
  engine::Routine InstallAutoJob();
  // The import runs on a worker thread; the import popup shows its progress once it takes long.
  engine::Routine ImportIntoGame(std::filesystem::path staged, platform::ImportTarget target);
  engine::Routine InstalModManuallyJob(std::string fileName);
  engine::Routine BackToModsJob();

  InstallScreenView* currentView = nullptr;
  ModCatalogue* appCore = nullptr;
  InstalledAddons* installedAddons = nullptr;
  int modId = 0;
  engine::RoutineHandle preparation;
  ClickBinding installBinding;
  ClickBinding installManuallyBinding;
  ClickBinding backToModsBinding;
};

}  // namespace app

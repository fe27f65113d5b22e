/*
 * Runs the install screen of one mod: a timed preparation display first, then automatic or manual
 * installation. Automatic installation stages the file and either imports it into a game folder
 * with progress or gives it to the file opener; manual installation waits briefly and passes the
 * file to the plugin. The click handlers only start these jobs, which report through universal
 * messages or the saving popup. Initialize sets the mod id that both paths read, so it belongs
 * before the clicks.
 */
#include "screens/mods/InstallScreenController.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/RoutineJob.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "framework/PostToMainLoop.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "platform/FileOpener.h"
#include "platform/ImportError.h"
#include "screens/general/ImportPopupController.h"
#include "screens/general/ImportProgress.h"
#include "screens/mods/InstallScreenView.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"
#include "services/catalogue/InstalledAddons.h"
#include "services/catalogue/MinecraftPlugin.h"
#include "services/catalogue/ModCatalogue.h"

namespace app {
namespace {

// Throws instead of returning null, so callers can chain on the result. Inside HandOn the
// exception is logged and becomes a failed step; elsewhere it leaves the caller.
MinecraftPlugin& RequireBridge() {
  MinecraftPlugin* bridge = MinecraftPlugin::Instance();
  if (!bridge) throw std::logic_error("No installer bridge: the scene is going away");
  return *bridge;
}

// Runs the step that hands the file on; false when it failed before that. Staging failures have
// logged themselves; anything else is logged here.
bool HandOn(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const StagingError&) {
  } catch (const std::exception& error) {
    engine::Log::Error("Add-on not handed on -> " + std::string(error.what()));
  }
  return false;
}

void SetVisible(engine::SceneObject* object, bool visible) {
  if (object) object->SetActive(visible);
}

// 0 -> "00%", 7 -> "07%", 42 -> "42%".
std::string PercentText(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%%", percent);
  return text;
}

}  // namespace

void InstallScreenController::Inject(const engine::Container& container) {
  InstallScreenBaseController::Inject(container);
  appCore = &container.Resolve<ModCatalogue>();
  // Optional, unlike the catalogue above, so each use checks for null before refreshing.
  installedAddons = container.TryResolve<InstalledAddons>();
}

void InstallScreenController::OnCreate() {
  InstallScreenBaseController::OnCreate();
  // The base keeps its own pointer to the view for back and rate-us; this one has the wider type
  // that gives access to the install buttons, the overlay and the label.
  currentView = ScreenViewAs<InstallScreenView>(view, *this, "InstallScreenView");
}

void InstallScreenController::Initialize(int id) {
  // -1 means "no new id" and keeps the mod set earlier.
  if (id != -1) modId = id;
}

void InstallScreenController::ShowThis(bool withoutHide) {
  InstallScreenBaseController::ShowThis(withoutHide);
  // Shown again while preparing: one preparation, from the start, not two writing the label.
  preparation.Stop();
  preparation = StartRoutine(StartFakeLoading());
}

void InstallScreenController::Subscribe() {
  InstallScreenBaseController::Subscribe();
  if (!currentView) return;
  installBinding.Attach(currentView->InstallModButton(), [this] { OnInstallAutoButtonClick(); });
  installManuallyBinding.Attach(currentView->InstallModManuallyButton(), [this] { OnInstallManuallyButtonClick(); });
  backToModsBinding.Attach(currentView->BackToModsButton(), [this] { OnBackToModsButtonClick(); });
}

void InstallScreenController::Unsubscribe() {
  backToModsBinding.Detach();
  installBinding.Detach();
  installManuallyBinding.Detach();
  InstallScreenBaseController::Unsubscribe();
}

// Purely a timed display: nothing is loaded or staged here. The safe zone stays hidden under the
// overlay until the time is up. Each element may be absent, and the wait runs its full length
// regardless.
engine::Routine InstallScreenController::StartFakeLoading() {
  engine::SceneObject* overlay = currentView ? currentView->Overlay() : nullptr;
  engine::SceneObject* safeZone = currentView ? currentView->SafeZone() : nullptr;
  engine::Label* label = currentView ? currentView->PrepareProgressValue() : nullptr;
  SetVisible(safeZone, false);
  SetVisible(overlay, true);
  double elapsed = 0;
  while (elapsed < PrepareSeconds) {
    // Written before the time is advanced, so it starts at "00%"; halfway it reads "50%". The loop
    // condition keeps the value below 100, so "100%" is not displayed.
    if (label) label->SetText(PercentText(static_cast<int>(elapsed / PrepareSeconds * 100)));
    elapsed += engine::GetTime().deltaTime;
    co_await engine::WaitNextFrame{};
  }
  SetVisible(overlay, false);
  SetVisible(safeZone, true);
}

void InstallScreenController::OnInstallAutoButtonClick() {
  soundsManager->PlayClick();
  // Checked before the job starts, so nothing is staged when the game is absent.
  if (!RequireBridge().CheckMcpeInstalled()) {
    windowsManager->ShowUniversalMessage(NotInstalledKey);
    return;
  }
  engine::RoutineJob::Make(InstallAutoJob()).Start();
}

engine::Routine InstallScreenController::InstallAutoJob() {
  co_await engine::WaitEndOfFrame{};
  // An id outside the catalogue ends the job here, before anything is staged.
  const std::string fileName(appCore->GetModDescription(modId).GetFileName());
  std::filesystem::path staged;
  std::optional<platform::ImportTarget> target;
  // Staging and finding the import target form one step: if either throws, the user gets the
  // general failure message and nothing is opened.
  if (!HandOn([&] {
        staged = RequireBridge().StageForOpening(fileName);
        target = RequireBridge().Opener().ImportTargetNow();
      })) {
    windowsManager->ShowUniversalMessage(InstallFailedKey);
    co_return;
  }
  // With a target the import runs in this app, with progress; without one the staged file goes to
  // the opener below.
  if (target) {
    co_await ImportIntoGame(std::move(staged), std::move(*target));
    co_return;
  }
  platform::OpenResult opened;
  std::optional<platform::ImportFailure> refused;
  // The inner catch takes import refusals out of HandOn's hands: HandOn then returns true and
  // `refused` carries the reason, which allows a specific message. Other exceptions, including the
  // one thrown for an unsuccessful open, make it return false and lead to the general message.
  bool handedOn = HandOn([&] {
    try {
      opened = RequireBridge().Opener().Open(staged);
      if (!opened) throw std::runtime_error("the file opener could not open " + RequireBridge().StagedPath(fileName));
    } catch (const platform::ImportError& error) {
      engine::Log::Error("Add-on not imported -> " + std::string(error.what()));
      refused = error.Failure();
    }
  });
  // Refreshed before any message, so the installed state is already current when the user reads
  // the result.
  if (opened.imported && installedAddons) installedAddons->Refresh();
  if (refused) {
    windowsManager->ShowUniversalMessage(ImportFailureKey(*refused));
    co_return;
  }
  if (!handedOn) {
    windowsManager->ShowUniversalMessage(InstallFailedKey);
    co_return;
  }
  // Open may have completed an import itself; then there is a report to show and no opener process
  // to watch.
  if (opened.imported) {
    windowsManager->ShowUniversalMessage(ImportResultKey(*opened.imported));
    co_return;
  }
  // The opener runs on its own; one that gives up at once (nothing handles the type) is a failure.
  // Real seconds: the opener does not run on the simulated clock.
  const auto start = std::chrono::steady_clock::now();
  const auto window = std::chrono::duration<double>(platform::FileOpener::StartSeconds);
  while (std::chrono::steady_clock::now() - start < window) {
    // An exit with code 0 within the window ends the job silently, and any other code shows the
    // failure. An opener still running when the window closes is taken as started, and its later
    // exit code is not looked at.
    if (std::optional<int> code = opened.opener.TryExitCode()) {
      if (*code != 0) windowsManager->ShowUniversalMessage(InstallFailedKey);
      co_return;
    }
    co_await engine::WaitNextFrame{};
  }
}

// Takes the path and the target by value, so the coroutine owns them across its suspensions and
// can move them into the batch.
engine::Routine InstallScreenController::ImportIntoGame(std::filesystem::path staged, platform::ImportTarget target) {
  ImportWorker::Batch batch;
  batch.files.push_back(std::move(staged));
  batch.gameFolder = std::move(target.gameFolder);
  batch.limits = target.limits;
  batch.removalStore = std::move(target.removalStore);
  // The popup shows the progress only when nothing else (a file import) has it.
  std::vector<ImportPopupController*> found = engine::MainLoop::Current().GetScene().FindAll<ImportPopupController>();
  ImportPopupController* popup =
      !found.empty() && found.front()->CurrentMode() == ImportPopupController::Mode::Hidden ? found.front() : nullptr;
  // Both live in this coroutine's frame and are filled through references, so they last as long as
  // the awaited import.
  std::unique_ptr<ImportWorker> worker;
  std::vector<FileImportResult> results;
  co_await ImportWithProgress(std::move(batch), popup, engine::Locales(), worker, results);
  // Closed only if it is still in progress mode; a popup that has meanwhile changed mode is left
  // alone.
  if (popup && popup->CurrentMode() == ImportPopupController::Mode::Progress) popup->Close();
  // No result means there is nothing to report. Otherwise the first entry is enough, because the
  // batch holds a single file.
  if (results.empty()) co_return;
  const FileImportResult& result = results.front();
  if (result.Imported() && installedAddons) installedAddons->Refresh();
  windowsManager->ShowUniversalMessage(result.Imported() ? ImportResultKey(*result.report) : ImportFailureKey(*result.failure));
}

void InstallScreenController::OnInstallManuallyButtonClick() {
  soundsManager->PlayClick();
  const ModEntry md = appCore->GetModDescription(modId);
  engine::Log::Info(std::string(md.GetFileName()) + " " + md.GetSaveName());
  // Shown before the job starts, so the popup already covers the delay at the start of the job.
  windowsManager->ShowSavingPopup();
  engine::RoutineJob::Make(InstalModManuallyJob(std::string(md.GetFileName()))).Start();
}

// The name is passed by value because the job outlives the click handler and its local catalogue
// entry.
engine::Routine InstallScreenController::InstalModManuallyJob(std::string fileName) {
  co_await engine::WaitSeconds{ManualInstallDelay};
  // Only the plugin's report closes the saving popup; when the file never reaches the plugin no
  // report comes, so the save ends here as failed.
  if (!HandOn([&] { RequireBridge().AddModFromAppManually(fileName, SaveNameOf(fileName)); })) {
    windowsManager->HideSavingPopup(false);
  }
}

void InstallScreenController::OnBackToModsButtonClick() {
  soundsManager->PlayClick();
  // Unlike the back button, this leads straight to the main screen instead of the previous page.
  adsManager->ShowAdmobInterstitial([this] { PostToMainLoop(BackToModsJob()); });
}

// Hides this screen before showing the main one, then brings the banner back. The closing wait
// also makes the function a coroutine, as the posted routine must be.
engine::Routine InstallScreenController::BackToModsJob() {
  windowsManager->HideInstallModScreen();
  windowsManager->ShowMainScreen();
  adsManager->ShowBannerAd();
  co_await engine::WaitNextFrame{};
}

}  // namespace app

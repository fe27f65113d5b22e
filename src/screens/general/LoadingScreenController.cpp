#include "screens/general/LoadingScreenController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/general/LoadingScreenView.h"
#include "services/ads/AdsManager.h"

namespace app {

void LoadingScreenController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<LoadingScreenView>(view, *this, "LoadingScreenView");
}

void LoadingScreenController::OnStart() {
  BaseScreenController::OnStart();
  SetOverlayActive(true);
  StartRoutine(LoadingJob());
}

engine::Routine LoadingScreenController::LoadingJob() {
  // Pages that start hidden hide themselves in their own first-frame step, in no fixed order with
  // this one; a screen shown before that would be hidden again.
  co_await engine::WaitEndOfFrame{};
  Loading();
}

void LoadingScreenController::SetOverlayActive(bool active) {
  if (currentView && currentView->PreloaderOverlay()) currentView->PreloaderOverlay()->SetActive(active);
}

void LoadingScreenController::Loading() {
  if (adsManager->NeedShowConsent()) {
    SetOverlayActive(false);
    windowsManager->ShowConsentPage([this] { StartLoading(); });
    return;
  }
  StartLoading();
}

void LoadingScreenController::StartLoading() {
  // Loading runs once; a second accept of the consent screen must not start a second count.
  if (timerJob.Valid()) return;
  targetTime = adsManager->PopupDelay() * 2;
  timerJob = engine::RoutineJob::Make(ProgressJob()).Start();
  adsManager->LoadAdmobInterstitial(false, [this] {
    if (!timerJob.Running()) return;
    timerJob.Kill();
    ToMainMenu();
  });
}

engine::Routine LoadingScreenController::ProgressJob() {
  co_await engine::WaitSeconds{1.0};
  SetOverlayActive(false);
  // A delay of 0 or less ends here, before any division.
  while (currentTime < targetTime) {
    currentTime += Loop().GetTime().deltaTime;
    SetProgress();
    // The count shows whole per cents: frames before the next one show nothing new.
    double nextPercent = (std::floor(currentTime / targetTime * 100) + 1) / 100 * targetTime;
    Loop().NothingVisibleBefore(Loop().GetTime().time + std::max(0.0, nextPercent - currentTime));
    co_await engine::WaitNextFrame{};
  }
  ToMainMenu();
}

void LoadingScreenController::SetProgress() {
  // The last frame's step may overshoot the target; the count still reads 100% at most.
  int percent = std::min(100, static_cast<int>(std::floor(currentTime / targetTime * 100)));
  std::string digits = std::to_string(percent);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  engine::Label* label = currentView ? currentView->ProgressText() : nullptr;
  if (!label || label->Text() == digits + "%") return;
  label->SetText(digits + "%");
  // Each step of the count, for whoever measures how often the screen draws.
  engine::Log::Debug("Loading progress -> " + label->Text());
}

void LoadingScreenController::ToMainMenu() {
  windowsManager->ShowMainScreen();
  Object().SetActive(false);
  adsManager->ShowBannerAd();
}

}  // namespace app

#pragma once
// The first screen. When a consent choice is missing it first hands over to the consent screen and
// waits for the user to accept. Then it counts a percentage over twice the ads manager's popup
// delay while the first interstitial preloads (nothing is shown); whichever ends first opens the
// main screen, removes the loading screen and shows the banner, exactly once.
#include "engine/Routine.h"
#include "engine/RoutineJob.h"
#include "framework/BaseScreenController.h"

namespace app {

class LoadingScreenView;

class LoadingScreenController : public BaseScreenController {
 protected:
  void OnCreate() override;
  // Overlay on, then Loading() at the end of this first frame.
  void OnStart() override;

 private:
  engine::Routine LoadingJob();
  void Loading();
  void StartLoading();
  // One uncounted second with the overlay, then the percentage once per frame until the end.
  engine::Routine ProgressJob();
  void SetProgress();
  void SetOverlayActive(bool active);
  void ToMainMenu();

  LoadingScreenView* currentView = nullptr;
  float currentTime = 0;
  float targetTime = 0;
  // On the application-wide host, so removing the screen does not stop it: the preload's end kills
  // it explicitly.
  engine::RoutineJob timerJob;
};

}  // namespace app

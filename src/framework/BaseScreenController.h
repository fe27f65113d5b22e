#pragma once
// The controller half of a screen: the logic. Its public operations are what the window manager
// calls, all overridable. Handlers are attached in Subscribe when the screen's object becomes
// active and detached in Unsubscribe when it becomes inactive, so they exist only while shown.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Signal.h"

namespace app {

class AdsManager;
class BaseScreenView;
class SoundsManager;
class UIPage;
class WindowsManager;

class BaseScreenController : public engine::Component {
 public:
  virtual void ShowThis(bool withoutHide);
  virtual void ShowDirectly();
  virtual void GoBack();
  virtual void HideThis(engine::Action onReady);
  virtual UIPage* GetPage();

  BaseScreenView* View() const { return view; }

  void Inject(const engine::Container& container) override;

 protected:
  // Finds the view; a derived controller runs this first, then takes its own typed view.
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override {}
  void OnEnable() final { Enabled(); }
  void OnDisable() final { Disabled(); }

  virtual void Enabled();
  virtual void Disabled();
  virtual void Subscribe() {}
  virtual void Unsubscribe() {}
  // Waits for the end of the current frame, then GoBack (the overridable one).
  virtual engine::Routine GoBackJob();

  bool IsButtonsBlocked() const { return isButtonsBlocked; }
  void SetIsButtonsBlocked(bool value) { isButtonsBlocked = value; }
  bool IsStartPassed() const { return isStartPassed; }

  // The view, raising a clear error when the object carries none.
  BaseScreenView& RequireView();

  BaseScreenView* view = nullptr;
  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;
  AdsManager* adsManager = nullptr;
  bool isStartPassed = false;

 private:
  bool isButtonsBlocked = false;
};

}  // namespace app

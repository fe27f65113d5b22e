/*
 * Forwards screen operations to the view on the same object and ties handler subscription to the
 * object's active state. The forwarded calls go through RequireView, so a missing view stops them
 * with an exception. Derived controllers override Subscribe and Unsubscribe, or the Enabled and
 * Disabled that call them.
 */
#include "framework/BaseScreenController.h"

#include <stdexcept>

#include "engine/Container.h"
#include "framework/BaseScreenView.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void BaseScreenController::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
  adsManager = &container.Resolve<AdsManager>();
}

void BaseScreenController::OnCreate() { view = Object().GetComponent<BaseScreenView>(); }

void BaseScreenController::OnStart() { isStartPassed = true; }

BaseScreenView& BaseScreenController::RequireView() {
  // Covers calls that arrive before OnCreate has filled the field; the result is kept for later
  // calls.
  if (!view) view = Object().GetComponent<BaseScreenView>();
  if (!view) throw std::logic_error("Screen controller without a view on '" + Object().Path() + "'");
  return *view;
}

void BaseScreenController::ShowThis(bool withoutHide) { RequireView().Show(withoutHide); }

void BaseScreenController::ShowDirectly() { RequireView().ShowDirectly(); }

void BaseScreenController::GoBack() { RequireView().GoBack(); }

void BaseScreenController::HideThis(engine::Action onReady) { RequireView().Hide(std::move(onReady)); }

// Throws without a view but can return null, as the view hands out its cached page without a
// lookup.
UIPage* BaseScreenController::GetPage() { return RequireView().Page(); }

void BaseScreenController::Enabled() { Subscribe(); }

void BaseScreenController::Disabled() { Unsubscribe(); }

engine::Routine BaseScreenController::GoBackJob() {
  co_await engine::WaitEndOfFrame{};
  GoBack();
}

}  // namespace app

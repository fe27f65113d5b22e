/*
 * Turns show, back and hide requests into operations on the screen's UIPage, combined with the
 * banner and the shared menu bar. ShowDirectly notes in menuUnderPopup whether it took the bar
 * from the page beneath, and Hide uses up that note to give the bar back once.
 */
#include "framework/BaseScreenView.h"

#include <stdexcept>

#include "engine/Container.h"
#include "framework/MenuPanel.h"
#include "framework/UIPage.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void BaseScreenView::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("withBanner", withBanner);
  visitor.Field("withMenu", withMenu);
  visitor.Field("menuBackOnClose", menuBackOnClose);
}

void BaseScreenView::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
  adsManager = &container.Resolve<AdsManager>();
  menuPanel = &container.Resolve<app::MenuPanel>();
}

void BaseScreenView::OnCreate() { page = Object().GetComponent<UIPage>(); }

UIPage& BaseScreenView::RequirePage() {
  // Normally found at creation; an object that was inactive at load gets it on first use.
  if (!page) page = Object().GetComponent<UIPage>();
  if (!page) throw std::logic_error("Screen view without a UIPage on '" + Object().Path() + "'");
  return *page;
}

void BaseScreenView::OnStart() { isStartPassed = true; }

void BaseScreenView::Show(bool withoutHide) {
  // A regular show owes the bar to no page beneath, so a note left by an earlier direct showing is
  // dropped.
  menuUnderPopup = false;
  RequirePage().ShowThis(withoutHide);
  CheckBanner();
  CheckMenu();
  isButtonsBlocked = true;
}

void BaseScreenView::ShowDirectly() {
  // Must be read before CheckMenu, which hides the bar when withMenu is off. With menuBackOnClose
  // set, withMenu off and the bar visible, this is true and Hide restores the bar; if the bar was
  // already hidden, it stays false.
  menuUnderPopup = menuBackOnClose && !withMenu && menuPanel->Shown();
  CheckMenu();
  RequirePage().Show();
}

void BaseScreenView::GoBack() {
  CheckBanner();
  RequirePage().Back();
}

void BaseScreenView::Hide(engine::Action onReady) {
  isButtonsBlocked = true;
  if (menuUnderPopup) {
    menuUnderPopup = false;
    menuPanel->Show(true);
  }
  if (onReady) {
    onReady();
  } else {
    RequirePage().Hide();
  }
}

void BaseScreenView::CheckMenu() {
  menuPanel->Show(withMenu);
  if (!withMenu) return;
  // ShowDirectly gets here before RequirePage, so the field may still be empty; this lookup
  // tolerates a missing page instead of throwing.
  if (UIPage* shown = page ? page : Object().GetComponent<UIPage>()) menuPanel->FollowPage(shown);
}

void BaseScreenView::CheckBanner() {
  if (withBanner) {
    adsManager->ShowBannerAd();
  } else {
    adsManager->HideBannerAd();
  }
}

}  // namespace app

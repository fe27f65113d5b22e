#include "framework/UIPage.h"

#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "engine/ui/UiSystem.h"
#include "framework/BaseScreen.h"
#include "framework/BaseScreenView.h"
#include "framework/UIPageController.h"

namespace app {

void UIPage::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("animator", animator);
  visitor.Field("hideIsByEscape", hideIsByEscape);
  visitor.Field("deactivateIsStart", deactivateIsStart);
  visitor.Field("backIsModal", backIsModal);
}

void UIPage::Inject(const engine::Container& container) { uiPageController = &container.Resolve<UIPageController>(); }

void UIPage::ShowThis(bool withoutHide) {
  UIPage* previous = UIPageController::ActiveNow();
  if (!withoutHide) {
    if (auto* screen = Object().GetComponent<BaseScreen>()) screen->Hide(nullptr);
  }
  uiPageController->Show(this);
  if (previous && previous != this) {
    if (!withoutHide) previous->Hide();
    SpliceOver(previous);
  }
  Show();
}

void UIPage::SpliceOver(UIPage* previous) {
  // This page moves to the top of the way back: it returns to the page it covers now, and a page
  // further down that returned to it returns to where this page used to. Back thus always goes to
  // the page that was under, and the links stay a chain, never a loop (help -> policy -> help).
  // Bounded, as links left by earlier runs of a scene could still form a loop.
  constexpr int MaxLinks = 256;
  int links = 0;
  for (UIPage* page = previous; page && links < MaxLinks; page = page->hide, ++links) {
    if (page->hide == this) {
      page->hide = hide == page ? nullptr : hide;
      break;
    }
  }
  hide = previous;
}

void UIPage::Show() {
  Object().SetActive(true);
  // A page that comes up starts without keyboard focus, as a new window does.
  if (engine::UiSystem* ui = engine::UiSystem::Instance()) ui->Focus().Clear();
}

void UIPage::Hide() { Object().SetActive(false); }

void UIPage::Back() {
  if (isHiding || !hide) return;
  Hide();
  hide->ShowPrevent();
}

void UIPage::ShowPrevent() {
  Show();
  isHiding = false;
  if (auto* screen = Object().GetComponent<BaseScreen>()) screen->Show();
  // The page returned to restores its own banner and menu-bar visibility.
  if (auto* view = Object().GetComponent<BaseScreenView>()) {
    view->CheckBanner();
    view->CheckMenu();
  }
  uiPageController->Show(this);
}

void UIPage::HideActive() {
  if (!isHiding) return;
  isHiding = false;
  Hide();
}

void UIPage::OnStart() {
  if (deactivateIsStart) {
    Hide();
  } else {
    uiPageController->Show(this);
  }
}

void UIPage::OnEnable() {
  if (backIsModal && uiPageController) uiPageController->ModalShown(this);
}

void UIPage::OnDisable() {
  if (backIsModal && uiPageController) uiPageController->ModalHidden(this, Loop().GetTime().frameCount);
}

void UIPage::OnUpdate() {
  // The phone's back button arrives as Escape.
  if (!hideIsByEscape || !Loop().GetInput().GetKeyDown(engine::KeyCode::Escape)) return;
  if (!backIsModal && uiPageController->BackKeyHeld(Loop().GetTime().frameCount)) return;
  Back();
}

}  // namespace app

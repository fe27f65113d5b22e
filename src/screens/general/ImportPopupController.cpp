/*
 * Keeps one popup that changes form with `mode` and leaves its outcome in fields for the caller to
 * read. The show methods go through Present, which fills in the texts, rearranges the parts when
 * the mode changes and brings the popup up if needed. Buttons, Enter and Escape meet in OnPrimary
 * and OnSecondary, which act by mode: close the results, flag a cancel or record an answer.
 */
#include "screens/general/ImportPopupController.h"

#include <algorithm>

#include "services/SoundsManager.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "framework/ScreenElements.h"
#include "screens/general/ImportPopupView.h"

namespace app {
namespace {

// A typed path longer than any path the system takes is cut there.
constexpr std::size_t MaxTypedPath = 4096;

void SetCaption(engine::Button* button, const std::string& key) {
  if (!button) return;
  if (auto* caption = button->Object().GetComponentInChildren<engine::LocalizedText>(true)) caption->SetKey(key);
}

// Accepts null for an absent element, and leaves an object alone that is already in the wanted
// state.
void ShowObject(engine::SceneObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

// While a path is typed, Space and Enter are text and the typing's own; a button takes them again
// once Tab has focused it.
void ReleaseKeyboardFocus() {
  if (engine::UiSystem* ui = engine::UiSystem::Instance()) ui->Focus().Clear();
}

}  // namespace

void ImportPopupController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<ImportPopupView>(view, *this, "ImportPopupView");
}

ImportPopupView& ImportPopupController::TheView() {
  // A popup inactive at load is created only when first shown, after its content is set.
  if (!currentView) currentView = dynamic_cast<ImportPopupView*>(&RequireView());
  // Reached when the view is of another type; callers can therefore use the returned reference
  // unchecked.
  if (!currentView) throw std::logic_error("ImportPopup has no ImportPopupView");
  return *currentView;
}

void ImportPopupController::Present(Mode next, const std::string& title, const std::string& message,
                                    const std::string& primaryKey, const std::string& secondaryKey) {
  ImportPopupView& popup = TheView();
  // Parts and captions are set only on a change of mode; a repeated call in the same mode updates
  // just title and message. Answering sets Waiting, so a second question counts as fresh and gets
  // its buttons back.
  const bool fresh = mode != next;
  mode = next;
  if (popup.TitleText()) popup.TitleText()->SetText(title);
  // Progress may be reported often, so an unchanged message is not set again.
  if (popup.MessageText() && popup.MessageText()->Text() != message) popup.MessageText()->SetText(message);
  if (fresh) {
    ShowObject(popup.ProgressBar(), next == Mode::Progress);
    ShowObject(popup.PathText() ? &popup.PathText()->Object() : nullptr, next == Mode::Path);
    // An empty key means that this form has no such button.
    ShowObject(popup.PrimaryButton() ? &popup.PrimaryButton()->Object() : nullptr, !primaryKey.empty());
    ShowObject(popup.SecondaryButton() ? &popup.SecondaryButton()->Object() : nullptr, !secondaryKey.empty());
    if (!primaryKey.empty()) SetCaption(popup.PrimaryButton(), primaryKey);
    if (!secondaryKey.empty()) SetCaption(popup.SecondaryButton(), secondaryKey);
    if (popup.MessageScroll()) popup.MessageScroll()->SetVerticalNormalizedPosition(1);
  }
  if (!Object().ActiveInHierarchy()) ShowDirectly();
}

void ImportPopupController::ShowProgress(const std::string& title, const std::string& detail, double fraction) {
  // Cleared only on entering progress. A cancel pressed at 0.4 is thus still set after the update
  // to 0.5, until the caller has read it.
  if (mode != Mode::Progress) cancelPressed = false;
  Present(Mode::Progress, title, detail, "", "import_cancel");
  if (engine::SceneObject* fill = TheView().ProgressFill()) {
    if (auto* rect = fill->GetComponent<engine::RectTransform>()) {
      // The fill's right anchor is its share of the parent's width: 0.25 fills a quarter, 1.5 is
      // held at 1.
      float share = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
      rect->SetAnchorMax({share, 1});
    }
  }
}

void ImportPopupController::ShowResults(const std::string& title, const std::string& text) {
  Present(Mode::Results, title, text, "message_ok", "");
}

void ImportPopupController::Ask(const std::string& title, const std::string& text, const std::string& yesKey,
                                const std::string& noKey) {
  // Drops the previous answer, which the polling caller would otherwise take for the answer to
  // this question.
  answer.reset();
  Present(Mode::Question, title, text, yesKey, noKey);
}

void ImportPopupController::AskPath(const std::string& title, const std::string& pathHint) {
  answer.reset();
  typed.clear();
  hint = pathHint;
  Present(Mode::Path, title, hint, "import_button", "import_cancel");
  ReleaseKeyboardFocus();
  ShowTyped();
}

void ImportPopupController::ShowTyped() {
  // The trailing underscore stands for the cursor and is display only: "/a" shows as "/a_", while
  // TypedPath still returns "/a".
  if (engine::Label* line = TheView().PathText()) line->SetText(typed.empty() ? std::string("_") : typed + "_");
}

void ImportPopupController::Close() {
  // Set before hiding, so that Unsubscribe finds no open question and does not record a refusal
  // when the caller itself closes the popup.
  mode = Mode::Hidden;
  if (Object().ActiveInHierarchy()) HideThis(nullptr);
}

void ImportPopupController::Subscribe() {
  BaseScreenController::Subscribe();
  if (!currentView) return;
  primaryBinding.Attach(currentView->PrimaryButton(), [this] { OnPrimary(); });
  secondaryBinding.Attach(currentView->SecondaryButton(), [this] { OnSecondary(); });
}

void ImportPopupController::Unsubscribe() {
  primaryBinding.Detach();
  secondaryBinding.Detach();
  // Closed from elsewhere: an open question counts as declined.
  if ((mode == Mode::Question || mode == Mode::Path) && !answer) answer = false;
  mode = Mode::Hidden;
  BaseScreenController::Unsubscribe();
}

void ImportPopupController::OnUpdate() {
  const engine::Input& input = Loop().GetInput();
  if (mode == Mode::Path) {
    bool changed = false;
    // The cast matters where char is signed: the first byte of "é", 0xC3, would be -61 there and
    // fail the test against 0x20.
    for (char c : input.TextTyped()) {
      // Control characters never reach a path; everything else does, UTF-8 included.
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && typed.size() < MaxTypedPath) {
        typed += c;
        changed = true;
      }
    }
    // Handled after the text, so Backspace in the same frame removes the character just typed.
    if (input.GetKeyDown(engine::KeyCode::Backspace) && !typed.empty()) {
      engine::DropLastCharacter(typed);
      changed = true;
    }
    if (changed) {
      ReleaseKeyboardFocus();
      ShowTyped();
    }
    // Comes after the typing, so characters from this frame are part of the path. The return keeps
    // an Escape in the same frame from being handled as well.
    if (input.GetKeyDown(engine::KeyCode::Return)) {
      OnPrimary();
      return;
    }
  }
  if (input.GetKeyDown(engine::KeyCode::Escape)) {
    // Results have only the primary button, so the back key goes there.
    if (mode == Mode::Results) {
      OnPrimary();
    } else {
      OnSecondary();
    }
  }
}

void ImportPopupController::OnPrimary() {
  if (soundsManager) soundsManager->PlayClick();
  switch (mode) {
    case Mode::Results: Close(); break;
    case Mode::Question:
    case Mode::Path: Answered(true); break;
    default: break;
  }
}

void ImportPopupController::OnSecondary() {
  if (soundsManager) soundsManager->PlayClick();
  switch (mode) {
    // Only raises the flag; the popup stays in progress until the caller reacts.
    case Mode::Progress: cancelPressed = true; break;
    case Mode::Question:
    case Mode::Path: Answered(false); break;
    default: break;
  }
}

// Leaving the question's mode makes the first answer final: further presses and Unsubscribe no
// longer change it. Title and message stay visible while the buttons and the path line go.
void ImportPopupController::Answered(bool yes) {
  answer = yes;
  mode = Mode::Waiting;
  ImportPopupView& popup = TheView();
  ShowObject(popup.PrimaryButton() ? &popup.PrimaryButton()->Object() : nullptr, false);
  ShowObject(popup.SecondaryButton() ? &popup.SecondaryButton()->Object() : nullptr, false);
  ShowObject(popup.PathText() ? &popup.PathText()->Object() : nullptr, false);
}

}  // namespace app

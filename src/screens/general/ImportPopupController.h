#pragma once
// The import popup, shown directly over the current page, in one of four forms:
// - progress: a title, a line of counts and a bar; its button cancels;
// - results: what became of each file, scrollable; its button (or the back key) closes it;
// - question: yes or no, with the captions given;
// - path: a line to type a file's path into (Enter imports, the back key cancels).
// Whoever shows it reads the answer from it (the import job polls it every frame), so no callback
// outlives the popup.
#include <optional>
#include <string>

#include "framework/BaseScreenController.h"
#include "framework/ClickBinding.h"

namespace app {

class ImportPopupView;

class ImportPopupController : public BaseScreenController {
 public:
  // Waiting: a question was answered; the popup stays up, without buttons, until its user shows
  // what comes next (or closes it), so it does not flicker off and on between the two.
  enum class Mode { Hidden, Progress, Results, Question, Path, Waiting };

  // Shows the popup in this form, or updates it when it already shows it.
  void ShowProgress(const std::string& title, const std::string& detail, double fraction);
  void ShowResults(const std::string& title, const std::string& text);
  void Ask(const std::string& title, const std::string& text, const std::string& yesKey, const std::string& noKey);
  void AskPath(const std::string& title, const std::string& hint);
  void Close();

  Mode CurrentMode() const { return mode; }
  // Progress: whether cancel was pressed. Question: the answer once given (the popup waits
  // then). Path: true with the typed text, false when cancelled.
  bool CancelPressed() const { return cancelPressed; }
  std::optional<bool> Answer() const { return answer; }
  const std::string& TypedPath() const { return typed; }

 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  // The back key is the left button; in the path form, typed text, Backspace and Enter.
  void OnUpdate() override;

 private:
  void Present(Mode next, const std::string& title, const std::string& message, const std::string& primaryKey,
               const std::string& secondaryKey);
  void OnPrimary();
  void OnSecondary();
  void Answered(bool yes);
  void ShowTyped();
  ImportPopupView& TheView();

  ImportPopupView* currentView = nullptr;
  ClickBinding primaryBinding;
  ClickBinding secondaryBinding;
  Mode mode = Mode::Hidden;
  bool cancelPressed = false;
  std::optional<bool> answer;
  std::string typed;
  std::string hint;
};

}  // namespace app

#pragma once
// The import popup's elements: a title, a scrollable message, a progress bar with its fill, the
// line a typed path shows in, and two buttons (the right one confirms).
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
class Label;
class RectTransform;
class SceneObject;
class ScrollRect;
}  // namespace engine

namespace app {

class ImportPopupView : public BaseScreenView {
 public:
  engine::Label* TitleText() const { return titleText; }
  engine::ScrollRect* MessageScroll() const { return messageScroll; }
  engine::Label* MessageText() const { return messageText; }
  engine::SceneObject* ProgressBar() const { return progressBar; }
  engine::SceneObject* ProgressFill() const { return progressFill; }
  engine::Label* PathText() const { return pathText; }
  engine::Button* PrimaryButton() const { return primaryButton; }
  engine::Button* SecondaryButton() const { return secondaryButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Label* titleText = nullptr;
  engine::ScrollRect* messageScroll = nullptr;
  engine::Label* messageText = nullptr;
  engine::SceneObject* progressBar = nullptr;
  engine::SceneObject* progressFill = nullptr;
  engine::Label* pathText = nullptr;
  engine::Button* primaryButton = nullptr;
  engine::Button* secondaryButton = nullptr;
};

}  // namespace app

#pragma once
// The privacy screen's elements: the scroll area holding the policy text, the element that sizes
// the text content to its preferred size, and the accept button.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
class ContentSizeFitter;
class ScrollRect;
}  // namespace engine

namespace app {

class PrivacyScreenView : public BaseScreenView {
 public:
  engine::ScrollRect* DescriptionScrollRect() const { return descriptionScrollRect; }
  engine::Button* AcceptButton() const { return acceptButton; }
  engine::ContentSizeFitter* ContentFitter() const { return contentFitter; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::ScrollRect* descriptionScrollRect = nullptr;
  engine::Button* acceptButton = nullptr;
  engine::ContentSizeFitter* contentFitter = nullptr;
};

}  // namespace app

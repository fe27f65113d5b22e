#pragma once
// The consent screen's elements: one personalisation toggle per ad network, the button that
// switches between the main text and the settings sub-page, the accept button and the two
// networks' policy-page buttons. The toggles' initial states are scene data.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace app {

class ConsentScreenView : public BaseScreenView {
 public:
  engine::Toggle* AdmobToggle() const { return admobToggle; }
  engine::Toggle* VantorAdsToggle() const { return vantorAdsToggle; }
  engine::Button* SettingsButton() const { return settingsButton; }
  engine::Button* AcceptButton() const { return acceptButton; }
  engine::Button* AdmobPolicyButton() const { return admobPolicyButton; }
  engine::Button* VantorPolicyButton() const { return vantorPolicyButton; }
  engine::SceneObject* MainSubPage() const { return mainSubPage; }
  engine::SceneObject* SettingsSubPage() const { return settingsSubPage; }
  engine::SceneObject* SettingsTextHeader() const { return settingsTextHeader; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Toggle* admobToggle = nullptr;
  engine::Toggle* vantorAdsToggle = nullptr;
  engine::Button* settingsButton = nullptr;
  engine::Button* acceptButton = nullptr;
  engine::Button* admobPolicyButton = nullptr;
  engine::Button* vantorPolicyButton = nullptr;
  engine::SceneObject* mainSubPage = nullptr;
  engine::SceneObject* settingsSubPage = nullptr;
  engine::SceneObject* settingsTextHeader = nullptr;
};

}  // namespace app

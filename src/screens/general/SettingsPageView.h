#pragma once
// The settings popup's elements: the language pager (one panel per available locale, in the
// localization service's order), the sound toggle (on = sound enabled) and its caption.
#include "framework/BaseScreenViewWithClose.h"

namespace engine {
class HorizontalScrollSnap;
class Label;
class Toggle;
}  // namespace engine

namespace app {

class SettingsPageView : public BaseScreenViewWithClose {
 public:
  engine::HorizontalScrollSnap* ScrollSnap() const { return scrollSnap; }
  engine::Toggle* SoundButton() const { return soundButton; }
  engine::Label* SoundText() const { return soundText; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::HorizontalScrollSnap* scrollSnap = nullptr;
  engine::Toggle* soundButton = nullptr;
  engine::Label* soundText = nullptr;
};

}  // namespace app

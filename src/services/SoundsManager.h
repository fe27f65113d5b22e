#pragma once
// The global sound switch: a click sound that button handlers ask for, and a tap sound on every
// press anywhere on the screen, both only while the switch is on.
#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"

namespace app {

class SoundsManager : public engine::Component {
 public:
  // Preference: 1 = sound on; any other stored value reads as off.
  static constexpr const char* SoundKey = "sound";

  // One switch for the whole application. Setting it writes "sound" (1 or 0) to the preferences
  // of the running loop, without asking the store to save at once.
  static bool IsSoundOn() { return soundOn; }
  static void SetIsSoundOn(bool value);

  // The click sound as a one-shot (plays may overlap), if sound is on.
  void PlayClick();

  void SetClickClip(std::shared_ptr<engine::AudioClip> clip) { clickClip = std::move(clip); }
  void SetTapClip(std::shared_ptr<engine::AudioClip> clip) { tapClip = std::move(clip); }
  engine::AudioSource* MainSource() const { return mainSource; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void Play(const std::shared_ptr<engine::AudioClip>& clip);

  std::shared_ptr<engine::AudioClip> clickClip;
  std::shared_ptr<engine::AudioClip> tapClip;
  static inline bool soundOn = false;
  engine::AudioSource* mainSource = nullptr;
};

}  // namespace app

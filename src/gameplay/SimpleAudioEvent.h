#pragma once
// Plays a random clip of a set with a random volume and pitch from their ranges, so that repeated
// sounds do not sound identical. Draws come from the run's shared generator in a fixed order.
#include <memory>
#include <vector>

#include "gameplay/AudioEvent.h"

namespace app {

class SimpleAudioEvent : public AudioEvent {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  RangedFloat volume{1, 1};
  RangedFloat pitch{1, 1};

  // Draws clip, volume, pitch; replaces what the source was playing.
  void Play(engine::AudioSource& source) override;
  void PlayLooping(engine::AudioSource& source) override;
  // Draws pitch, clip, volume; plays on top of the source's sound and leaves its clip, volume and
  // looping alone.
  void PlayOneShot(engine::AudioSource& source) override;

 private:
  void Start(engine::AudioSource& source, bool looping);
  const std::shared_ptr<engine::AudioClip>& DrawClip() const;
};

}  // namespace app

#pragma once
// Sound effects as shared data objects: an audio event plays on a given audio source.
#include "engine/Audio.h"

namespace app {

struct RangedFloat {
  float minValue = 0;
  float maxValue = 0;
  constexpr RangedFloat() = default;
  constexpr RangedFloat(float minValue, float maxValue) : minValue(minValue), maxValue(maxValue) {}
};

// Editing bounds for a RangedFloat field; it has no effect while the application runs.
class MinMaxRangeAttribute {
 public:
  constexpr MinMaxRangeAttribute(float min, float max) : min(min), max(max) {}
  constexpr float Min() const { return min; }
  constexpr float Max() const { return max; }

 private:
  float min;
  float max;
};

class AudioEvent {
 public:
  virtual ~AudioEvent() = default;
  virtual void Play(engine::AudioSource& source) = 0;
  virtual void PlayLooping(engine::AudioSource& source) = 0;
  virtual void PlayOneShot(engine::AudioSource& source) = 0;
};

}  // namespace app

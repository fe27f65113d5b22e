#pragma once
// Mixes every playing AudioSource of a scene into interleaved stereo float frames: volume, pitch by
// resampling (linear interpolation), looping and overlapping one-shots. It runs on the main thread
// once per frame and advances the sources' voices, so a finished one-shot disappears and
// IsPlaying() turns false even when nothing is listening (headless without capture).
#include <cstddef>
#include <vector>

namespace engine {
class Scene;
}

namespace host {

class AudioMixer {
 public:
  static constexpr int Channels = 2;

  explicit AudioMixer(int outputRate = 44100) : rate(outputRate) {}
  int SampleRate() const { return rate; }

  // Appends `frames` stereo frames of the scene's mix to `out` (values clamped to -1..1).
  void Mix(engine::Scene& scene, std::size_t frames, std::vector<float>& out);

  // How many frames a frame of `deltaSeconds` covers; the fraction is carried to the next call so
  // that a run of frames adds up to the exact duration.
  std::size_t FramesFor(double deltaSeconds);

 private:
  int rate;
  double carry = 0;
  std::vector<float> scratch;
};

}  // namespace host

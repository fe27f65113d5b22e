#pragma once
// Mixes the playing sources of a scene's audio system into interleaved stereo float frames: volume,
// pitch by resampling (linear interpolation), looping and overlapping one-shots. It runs on the main
// thread once per frame and advances the sources' voices; when nothing is listening (headless
// without capture) Advance moves them on without mixing, so a finished one-shot still disappears and
// IsPlaying() turns false on time.
#include <cstddef>
#include <vector>

namespace engine {
class AudioSystem;
}

namespace host {

class AudioMixer {
 public:
  static constexpr int Channels = 2;

  explicit AudioMixer(int outputRate = 44100) : rate(outputRate) {}
  int SampleRate() const { return rate; }

  // Appends `frames` stereo frames of the scene's mix to `out` (values clamped to -1..1).
  void Mix(engine::AudioSystem& audio, std::size_t frames, std::vector<float>& out);
  // Moves every voice on by `frames` output frames, as Mix would, without producing samples.
  void Advance(engine::AudioSystem& audio, std::size_t frames);

  // How many frames a frame of `deltaSeconds` covers; the fraction is carried to the next call so
  // that a run of frames adds up to the exact duration.
  std::size_t FramesFor(double deltaSeconds);

 private:
  int rate;
  double carry = 0;
  std::vector<float> scratch;
};

}  // namespace host

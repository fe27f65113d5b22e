#pragma once
// Where the mix goes each frame: the SDL audio device (window runs), a WAV recording
// (`--audio-capture`), or nowhere (headless). With nowhere to go nothing is mixed, but the voices
// still move on, so that sources finish their clips on time.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/AudioMixer.h"
#include "host/WavWriter.h"

namespace engine {
class Scene;
}

namespace host {

class AudioOutput {
 public:
  // Opens the device when `useDevice`; a device that cannot be opened is logged and the run goes
  // on silent. `capture` (may be empty) records the mix.
  AudioOutput(bool useDevice, const std::filesystem::path& capture);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Mixes what the frame of `deltaSeconds` covers and hands it out.
  void Frame(engine::Scene& scene, double deltaSeconds);
  // Writes the recording, if any; true when there was nothing to write or it was written.
  bool Finish();
  bool DeviceOpen() const { return device != 0; }
  // A source of the scene plays into the device now (its queue needs topping up every frame).
  bool Playing(engine::Scene& scene) const;
  const AudioMixer& Mixer() const { return mixer; }

 private:
  AudioMixer mixer;
  SDL_AudioDeviceID device = 0;
  std::optional<WavWriter> capture;
  std::vector<float> buffer;
};

}  // namespace host

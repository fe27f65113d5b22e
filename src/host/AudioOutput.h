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
  // `useDevice`: OpenDevice() opens the SDL audio device (a window opens it once its first frame
  // is on the screen; until then nothing is heard). `capture` (may be empty) records the mix.
  AudioOutput(bool useDevice, const std::filesystem::path& capture);
  // Opens the device, when asked for and not open yet; one that cannot be opened is logged once
  // and the run goes on silent.
  void OpenDevice();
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
  bool wantDevice = false;
  SDL_AudioDeviceID device = 0;
  std::optional<WavWriter> capture;
  std::vector<float> buffer;
};

}  // namespace host

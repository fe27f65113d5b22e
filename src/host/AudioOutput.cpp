#include "host/AudioOutput.h"

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace host {
namespace {
// The device queue is topped up to this much audio each frame: enough to ride over a slow frame,
// short enough that a click sounds with the tap.
constexpr double QueueSeconds = 0.05;
}  // namespace

AudioOutput::AudioOutput(bool useDevice, const std::filesystem::path& capturePath) : wantDevice(useDevice) {
  if (!capturePath.empty()) capture.emplace(capturePath, mixer.SampleRate(), AudioMixer::Channels);
}

void AudioOutput::OpenDevice() {
  if (!wantDevice) return;
  wantDevice = false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("No audio available, running silent -> ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::Channels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    engine::Log::Warning(std::string("Audio device cannot be opened, running silent -> ") + SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device, 0);
}

AudioOutput::~AudioOutput() {
  if (device != 0) SDL_CloseAudioDevice(device);
}

void AudioOutput::Frame(engine::Scene& scene, double deltaSeconds) {
  std::size_t frames = mixer.FramesFor(deltaSeconds);
  if (device != 0) {
    // The device plays at its own pace: mix what keeps its queue at the target length.
    std::size_t bytesPerFrame = sizeof(float) * AudioMixer::Channels;
    std::size_t queued = SDL_GetQueuedAudioSize(device) / bytesPerFrame;
    auto target = static_cast<std::size_t>(QueueSeconds * mixer.SampleRate());
    frames = queued >= target ? 0 : target - queued;
  }
  if (device == 0 && !capture) {
    // Nobody hears it: positions move on, nothing is mixed.
    mixer.Advance(scene.Audio(), frames);
    return;
  }
  buffer.clear();
  mixer.Mix(scene.Audio(), frames, buffer);
  if (buffer.empty()) return;
  if (device != 0) SDL_QueueAudio(device, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float)));
  if (capture) capture->Append(buffer.data(), buffer.size());
}

bool AudioOutput::Playing(engine::Scene& scene) const {
  if (device == 0) return false;
  const auto& sources = scene.Audio().Sources();
  return std::any_of(sources.begin(), sources.end(), [](const engine::AudioSource* source) { return source->IsPlaying(); });
}

bool AudioOutput::Finish() {
  if (!capture) return true;
  try {
    capture->Finish();
    engine::Log::Info("Audio recorded -> " + capture->File().string());
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Audio recording cannot be written -> ") + error.what());
    capture.reset();
    return false;
  }
  capture.reset();
  return true;
}

}  // namespace host

#pragma once
// Audio clips (decoded PCM), audio sources and the audio system of a scene. An enabled source is
// listed with its scene's audio system, which is what the host mixes; a source also keeps a record
// of what it was asked to play, which tests read.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1

  double LengthSeconds() const {
    return channels > 0 && sampleRate > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
  }
  std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }

  // Reads a PCM WAV file (8, 16, 24 or 32-bit integer, or 32-bit float). Throws std::runtime_error
  // naming the file when it cannot be read or is not such a file.
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
};

class AudioSource : public Component {
 public:
  struct PlayRecord {
    std::shared_ptr<AudioClip> clip;
    bool oneShot;
    float volume;
    float pitch;
  };
  // A sound the mixer is playing: the source's main clip or a one-shot; position in source frames.
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
  };

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void Stop();
  void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1);
  bool IsPlaying() const { return !voices.empty(); }

  const std::vector<PlayRecord>& History() const { return history; }
  void ClearHistory() { history.clear(); }
  std::vector<Voice>& Voices() { return voices; }

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<PlayRecord> history;
  std::vector<Voice> voices;
};

// The enabled sources of one scene, in the order they were enabled. A source joins when it is
// enabled and leaves when it is disabled or destroyed, so the mixer never searches the scene.
class AudioSystem {
 public:
  const std::vector<AudioSource*>& Sources() const { return sources; }

 private:
  friend class AudioSource;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);

  std::vector<AudioSource*> sources;
};

}  // namespace engine

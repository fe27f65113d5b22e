/*
 * Sets up a source with randomly drawn settings and starts it. An empty clip set returns before
 * any draw, leaving both the source and the shared generator untouched.
 */
#include "gameplay/SimpleAudioEvent.h"

#include "engine/MainLoop.h"
#include "engine/Random.h"

namespace app {
namespace {

float Draw(RangedFloat range) { return engine::Rng().Range(range.minValue, range.maxValue); }

}  // namespace

// Needs a non-empty set; both callers check that first.
const std::shared_ptr<engine::AudioClip>& SimpleAudioEvent::DrawClip() const {
  return clips[static_cast<std::size_t>(engine::Rng().Range(0, static_cast<int>(clips.size())))];
}

void SimpleAudioEvent::Start(engine::AudioSource& source, bool looping) {
  if (clips.empty()) return;
  source.loop = looping;
  source.clip = DrawClip();
  source.volume = Draw(volume);
  source.pitch = Draw(pitch);
  source.Play();
}

void SimpleAudioEvent::Play(engine::AudioSource& source) { Start(source, false); }

void SimpleAudioEvent::PlayLooping(engine::AudioSource& source) { Start(source, true); }

void SimpleAudioEvent::PlayOneShot(engine::AudioSource& source) {
  if (clips.empty()) return;
  source.pitch = Draw(pitch);
  // Drawn into locals because C++ does not fix the order in which call arguments are evaluated,
  // which would leave the draw order open.
  const std::shared_ptr<engine::AudioClip>& clip = DrawClip();
  const float volumeScale = Draw(volume);
  source.PlayOneShot(clip, volumeScale);
}

}  // namespace app

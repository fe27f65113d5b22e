/*
 * Turns elapsed time into a frame count, then moves each voice through its clip at a step set by
 * sample rate and pitch. Mix sums the samples on the way while Advance only does the position
 * arithmetic. In both, a position of -1 marks a finished voice, which is erased after the loop
 * over the voices.
 */
#include "host/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"

namespace host {
namespace {

// One source frame of a clip as a stereo pair, linearly interpolated between the frames around
// `position`; a loop wraps to the start for the frame after the last one.
void SampleAt(const engine::AudioClip& clip, double position, bool loop, float& left, float& right) {
  // The position must lie within the clip, as samples are read unchecked. Position 2.25 gives
  // three quarters of frame 2 and one quarter of frame 3; a mono clip feeds both sides.
  std::size_t frames = clip.Frames();
  auto index = static_cast<std::size_t>(position);
  float t = static_cast<float>(position - static_cast<double>(index));
  std::size_t next = index + 1;
  if (next >= frames) next = loop ? 0 : index;
  int ch = clip.channels;
  auto at = [&](std::size_t frame, int channel) { return clip.samples[frame * static_cast<std::size_t>(ch) + static_cast<std::size_t>(channel)]; };
  int rightChannel = ch > 1 ? 1 : 0;
  left = at(index, 0) + (at(next, 0) - at(index, 0)) * t;
  right = at(index, rightChannel) + (at(next, rightChannel) - at(index, rightChannel)) * t;
}

}  // namespace

std::size_t AudioMixer::FramesFor(double deltaSeconds) {
  // At 44100 Hz, 1/64 s is 689.0625 frames: 689 are returned and 0.0625 is carried, so the
  // sixteenth such call returns 690.
  double exact = deltaSeconds * rate + carry;
  double whole = std::floor(exact);
  carry = exact - whole;
  return whole > 0 ? static_cast<std::size_t>(whole) : 0;
}

void AudioMixer::Mix(engine::AudioSystem& audio, std::size_t frames, std::vector<float>& out) {
  scratch.assign(frames * Channels, 0.0f);
  for (engine::AudioSource* source : audio.Sources()) {
    if (!source->IsActiveAndEnabled()) continue;
    auto& voices = source->Voices();
    // Muting only zeroes the gain; the voices still advance and finish on time.
    float gain = source->mute ? 0.0f : source->volume;
    // A pitch of zero or below holds the voice where it is (nothing plays, nothing advances).
    if (source->pitch <= 0) continue;
    for (auto& voice : voices) {
      const engine::AudioClip* clip = voice.clip.get();
      std::size_t clipFrames = clip ? clip->Frames() : 0;
      if (clipFrames == 0) {
        voice.position = -1;  // nothing to play: finished
        continue;
      }
      // A 22050 Hz clip at pitch 1.5 on a 44100 Hz output moves 0.75 clip frames per output frame.
      double step = static_cast<double>(clip->sampleRate) / rate * source->pitch;
      float voiceGain = gain * voice.volumeScale;
      for (std::size_t i = 0; i < frames; ++i) {
        if (voice.position >= static_cast<double>(clipFrames)) {
          if (!voice.loop) {
            voice.position = -1;
            break;
          }
          // The remainder is kept so that loops stay in time: 100.5 in a 100-frame clip continues
          // at 0.5.
          voice.position = std::fmod(voice.position, static_cast<double>(clipFrames));
        }
        float left = 0, right = 0;
        SampleAt(*clip, voice.position, voice.loop, left, right);
        scratch[i * Channels] += left * voiceGain;
        scratch[i * Channels + 1] += right * voiceGain;
        voice.position += step;
      }
      // Catches a voice whose last step ran past the end, so it is removed now and not one call
      // later.
      if (voice.position >= static_cast<double>(clipFrames) && !voice.loop) voice.position = -1;
    }
    std::erase_if(voices, [](const engine::AudioSource::Voice& v) { return v.position < 0; });
  }
  out.reserve(out.size() + scratch.size());
  // Clamped only after all sources are summed, so that loud voices can still cancel each other
  // out.
  for (float sample : scratch) out.push_back(std::clamp(sample, -1.0f, 1.0f));
}

void AudioMixer::Advance(engine::AudioSystem& audio, std::size_t frames) {
  for (engine::AudioSource* source : audio.Sources()) {
    if (!source->IsActiveAndEnabled() || source->pitch <= 0) continue;
    for (auto& voice : source->Voices()) {
      const engine::AudioClip* clip = voice.clip.get();
      auto clipFrames = static_cast<double>(clip ? clip->Frames() : 0);
      if (clipFrames == 0) {
        voice.position = -1;
        continue;
      }
      voice.position += static_cast<double>(clip->sampleRate) / rate * source->pitch * static_cast<double>(frames);
      // One jump may span several loops, and the remainder covers them all.
      if (voice.position >= clipFrames) voice.position = voice.loop ? std::fmod(voice.position, clipFrames) : -1;
    }
    std::erase_if(source->Voices(), [](const engine::AudioSource::Voice& v) { return v.position < 0; });
  }
}

}  // namespace host

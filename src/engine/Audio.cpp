/*
 * Decodes WAV files into interleaved float samples and keeps, per audio source, the voices that
 * should be sounding. A source adds itself to its scene's audio system while enabled; playing
 * appends to its voice list, and stopping or disabling takes voices out. Nothing here mixes or
 * advances a voice: that is left to whoever reads the lists.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/BoundedFile.h"
#include "engine/Scene.h"

namespace engine {
namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
  std::string bytes;
  try {
    bytes = ReadBoundedFile(file, MediaFileLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Cannot read sound " + std::string(error.what()));
  }
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  auto fail = [&](const std::string& why) { return std::runtime_error("Sound " + file.string() + ": " + why); };
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    throw fail("not a WAV file");
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* pcm = nullptr;
  std::size_t pcmBytes = 0;
  for (std::size_t pos = 12; pos + 8 <= data.size();) {
    std::uint32_t size = U32(&data[pos + 4]);
    std::size_t body = pos + 8;
    // A size that runs past the end is cut to what is left, so a truncated data chunk still yields
    // its samples and the reads below stay inside the buffer.
    if (body + size > data.size()) size = static_cast<std::uint32_t>(data.size() - body);
    if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
      format = U16(&data[body]);
      channels = U16(&data[body + 2]);
      rate = static_cast<int>(U32(&data[body + 4]));
      bits = U16(&data[body + 14]);
      // In the extensible format the real sample format is in the first two bytes of the subformat
      // field, at offset 24, hence the need for 26 bytes.
      if (format == 0xFFFE && size >= 26) format = U16(&data[body + 24]);
    } else if (std::memcmp(&data[pos], "data", 4) == 0) {
      pcm = &data[body];
      pcmBytes = size;
    }
    // RIFF chunks are padded to an even length: a 5-byte chunk at 12 has its body at 20 and the
    // next header at 26.
    pos = body + size + (size & 1);
  }
  if (!pcm || channels <= 0 || rate <= 0) throw fail("missing format or data chunk");
  if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (format == 3 && bits == 32))) {
    throw fail("unsupported sample format");
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->sampleRate = rate;
  clip->channels = channels;
  std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  std::size_t count = pcmBytes / bytesPerSample;
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = pcm + i * bytesPerSample;
    float v = 0;
    if (format == 3) {
      std::uint32_t raw = U32(p);
      std::memcpy(&v, &raw, 4);
    } else if (bits == 8) {
      v = (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(U16(p)) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes fill the top of the word so that shifting back by 8 extends the sign: 00
      // 00 80 becomes -8388608, then -1.0.
      std::int32_t s = (p[0] << 8) | (p[1] << 16) | (p[2] << 24);
      v = static_cast<float>(s >> 8) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
    clip->samples[i] = v;
  }
  return clip;
}

void AudioSource::Play() {
  history.push_back({clip, false, volume, pitch});
  // Only the main voice is replaced; one-shots already sounding play on. With no clip set, the
  // call still goes into the history.
  std::erase_if(voices, [](const Voice& v) { return !v.oneShot; });
  if (clip) voices.push_back({clip, 0, 1, loop, false});
}

void AudioSource::Stop() { std::erase_if(voices, [](const Voice& v) { return !v.oneShot; }); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
  // The record holds the combined volume, such as 0.5 * 0.5 = 0.25, while the voice keeps only the
  // scale. It copies the clip pointer, which the next line moves away.
  history.push_back({oneShotClip, true, volume * volumeScale, pitch});
  if (oneShotClip) voices.push_back({std::move(oneShotClip), 0, volumeScale, false, true});
}

void AudioSource::VisitFields(FieldVisitor& visitor) {
  visitor.Field("clip", clip);
  visitor.Field("volume", volume);
  visitor.Field("pitch", pitch);
  visitor.Field("loop", loop);
  visitor.Field("playOnAwake", playOnAwake);
  visitor.Field("mute", mute);
}

void AudioSource::OnEnable() {
  GetScene().Audio().Add(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  GetScene().Audio().Remove(*this);
  voices.clear();
}

void AudioSystem::Add(AudioSource& source) {
  if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) { std::erase(sources, &source); }

}  // namespace engine

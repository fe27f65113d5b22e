// Synthesises the interface sounds: 16-bit PCM, mono, 44100 Hz WAV files.
//
//   sound_gen OUTPUT_FOLDER      writes click.wav and tap.wav
//
// Both are a short pitched "tock" (a sine that glides down, fast attack, exponential decay) over a
// tiny burst of softened noise for the edge of the sound. The noise comes from a fixed-seed generator,
// so every build writes the same bytes. Each file is written to a temporary name and renamed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "OutputFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int sampleRate = 44100;

struct Voice {
  double seconds;        // total length
  double startHz;        // pitch at the start of the glide
  double endHz;          // pitch at the end
  double decay;          // amplitude time constant, seconds
  double noiseLevel;     // share of the noise burst
  double noiseSeconds;   // length of the noise burst
  double peak;           // final peak level, 0..1
};

// Soft click: lower and a little longer; tap: brighter and shorter.
constexpr Voice clickVoice{0.040, 1400.0, 700.0, 0.0090, 0.30, 0.004, 0.50};
constexpr Voice tapVoice{0.025, 2300.0, 1500.0, 0.0050, 0.22, 0.003, 0.42};

std::vector<std::int16_t> Synthesise(const Voice& voice) {
  const int count = static_cast<int>(std::lround(voice.seconds * sampleRate));
  std::vector<double> signal(static_cast<std::size_t>(count));
  std::uint32_t noiseState = 0x2545F491u;
  double phase = 0.0;
  double smoothedNoise = 0.0;
  const double attackSeconds = 0.0012;
  const double fadeSeconds = 0.004;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double glide = t / voice.seconds;
    const double hz = voice.startHz * std::pow(voice.endHz / voice.startHz, glide);
    phase += 2.0 * std::numbers::pi * hz / sampleRate;

    noiseState = noiseState * 1664525u + 1013904223u;
    const double white = static_cast<double>(noiseState >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    smoothedNoise += (white - smoothedNoise) * 0.35;  // one-pole low-pass: a soft edge, not a hiss
    const double noise = t < voice.noiseSeconds ? smoothedNoise * (1.0 - t / voice.noiseSeconds) : 0.0;

    const double attack = std::min(1.0, t / attackSeconds);
    const double fade = std::min(1.0, (voice.seconds - t) / fadeSeconds);  // ends exactly at silence
    const double envelope = attack * std::exp(-t / voice.decay) * std::max(0.0, fade);
    signal[static_cast<std::size_t>(i)] = envelope * ((1.0 - voice.noiseLevel) * std::sin(phase)) +
                                          voice.noiseLevel * noise * attack;
  }
  double loudest = 0.0;
  for (double s : signal) loudest = std::max(loudest, std::abs(s));
  std::vector<std::int16_t> pcm;
  pcm.reserve(signal.size());
  for (double s : signal) {
    pcm.push_back(static_cast<std::int16_t>(std::lround(s / loudest * voice.peak * 32767.0)));
  }
  return pcm;
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::string EncodeWav(const std::vector<std::int16_t>& pcm) {
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * sizeof(std::int16_t));
  std::string out = "RIFF";
  PutLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittleEndian(out, 16, 4);              // format chunk size
  PutLittleEndian(out, 1, 2);               // PCM
  PutLittleEndian(out, 1, 2);               // mono
  PutLittleEndian(out, sampleRate, 4);
  PutLittleEndian(out, sampleRate * 2, 4);  // bytes per second
  PutLittleEndian(out, 2, 2);               // block align
  PutLittleEndian(out, 16, 2);              // bits per sample
  out += "data";
  PutLittleEndian(out, dataBytes, 4);
  for (std::int16_t sample : pcm) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 2) throw std::runtime_error("usage: sound_gen OUTPUT_FOLDER");
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    tools::WriteOutputFile(folder / "click.wav", EncodeWav(Synthesise(clickVoice)));
    tools::WriteOutputFile(folder / "tap.wav", EncodeWav(Synthesise(tapVoice)));
    std::printf("sound_gen: click.wav and tap.wav into %s\n", folder.c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "sound_gen: %s\n", failure.what());
    return 1;
  }
}

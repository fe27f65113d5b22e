// The mix the host records with --audio-capture: one-shots that overlap add up, pitch resamples
// (pitch 2 plays a clip in half the time), a looping source keeps playing, volume scales, and a
// finished one-shot leaves the source. The recording is a real WAV file read back with the
// engine's own reader (to within one 16-bit step), and with Python's `wave` and sox, as other tools would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Audio.h"
#include "engine/MainLoop.h"
#include "host/Host.h"
#include "host/HostTestSupport.h"
#include "support/TempDir.h"

namespace {

constexpr int Rate = 44100;
constexpr int FramesPerTick = Rate / 60;  // 735
// The recording is 16-bit: a sample comes back within one step of what was mixed.
constexpr float Step = 1.0f / 32767;

std::shared_ptr<engine::AudioClip> MakeClip(std::size_t frames, const std::function<float(std::size_t)>& value) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = Rate;
  clip->channels = 1;
  for (std::size_t i = 0; i < frames; ++i) clip->samples.push_back(value(i));
  return clip;
}

// Runs `ticks` frames on a headless host that records to `file` (nowhere when it is empty), calling
// `beforeTick(n)` before frame n (from 0).
void RecordTo(const std::filesystem::path& file, int ticks, const std::function<void(int, engine::AudioSource&)>& beforeTick) {
  host::HostOptions options;
  options.headless = true;
  options.width = 64;
  options.height = 64;
  options.audioCapture = file;
  {
    host::Host host(options);
    engine::MainLoop loop;
    auto& source = loop.GetScene().Root().CreateChild("Speaker").AddComponent<engine::AudioSource>();
    host.Attach(loop, nullptr);
    for (int n = 0; n < ticks; ++n) {
      beforeTick(n, source);
      loop.Tick();
    }
    host.Detach();
    EXPECT_TRUE(host.FinishAudio());
  }
}

std::vector<float> Record(int ticks, const std::function<void(int, engine::AudioSource&)>& beforeTick) {
  testsupport::TempDir temp;
  std::filesystem::path file = temp / "mix.wav";
  RecordTo(file, ticks, beforeTick);
  auto clip = engine::AudioClip::LoadWav(file);
  EXPECT_EQ(clip->sampleRate, Rate);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->Frames(), static_cast<std::size_t>(ticks * FramesPerTick));
  std::vector<float> left;
  for (std::size_t i = 0; i < clip->Frames(); ++i) {
    left.push_back(clip->samples[2 * i]);
    EXPECT_EQ(clip->samples[2 * i], clip->samples[2 * i + 1]) << "a mono clip plays on both channels";
  }
  return left;
}

TEST(AudioCaptureTest, OverlappingOneShotsAddUp) {
  auto clip = MakeClip(4410, [](std::size_t) { return 0.25f; });
  std::vector<float> mix = Record(12, [&](int n, engine::AudioSource& source) {
    if (n == 0 || n == 2) source.PlayOneShot(clip);
  });
  const std::size_t second = 2 * FramesPerTick;
  struct Span {
    std::size_t from, to;
    float value;
  };
  for (Span span : {Span{0, second, 0.25f}, Span{second, 4410, 0.5f}, Span{4410, second + 4410, 0.25f},
                    Span{second + 4410, mix.size(), 0.0f}}) {
    for (std::size_t i = span.from; i < span.to; ++i) ASSERT_NEAR(mix[i], span.value, Step) << "sample " << i;
  }
}

TEST(AudioCaptureTest, PitchTwoPlaysInHalfTheTimeByResampling) {
  constexpr std::size_t length = 8820;  // 0.2 s
  auto ramp = MakeClip(length, [](std::size_t i) { return static_cast<float>(i) / length; });
  std::vector<float> mix = Record(20, [&](int n, engine::AudioSource& source) {
    if (n == 0) {
      source.pitch = 2;
      source.PlayOneShot(ramp);
    }
  });
  std::size_t last = 0;
  for (std::size_t i = 1; i < mix.size(); ++i) {
    if (mix[i] != 0) last = i;
  }
  EXPECT_EQ(last + 1, length / 2);
  // Every second sample of the clip: output sample j plays clip sample 2j.
  for (std::size_t j : {100u, 1000u, 4000u}) EXPECT_NEAR(mix[j], 2.0f * j / length, Step) << "sample " << j;
}

TEST(AudioCaptureTest, LoopingSourceLoopsUntilStopped) {
  auto clip = MakeClip(2205, [](std::size_t i) { return i < 1000 ? 0.3f : 0.1f; });  // 0.05 s
  bool stillPlaying = false;
  std::vector<float> mix = Record(40, [&](int n, engine::AudioSource& source) {
    if (n == 0) {
      source.clip = clip;
      source.loop = true;
      source.Play();
    }
    if (n == 30) {
      stillPlaying = source.IsPlaying();
      source.Stop();
    }
  });
  EXPECT_TRUE(stillPlaying);
  const std::size_t stopped = 30 * FramesPerTick;  // ten loops and more
  for (std::size_t i = 0; i < stopped; ++i) ASSERT_NEAR(mix[i], (i % 2205) < 1000 ? 0.3f : 0.1f, Step) << "sample " << i;
  for (std::size_t i = stopped; i < mix.size(); ++i) ASSERT_EQ(mix[i], 0.0f) << "sample " << i;
}

TEST(AudioCaptureTest, VolumeScalesAndFinishedOneShotsLeaveTheSource) {
  auto clip = MakeClip(1000, [](std::size_t) { return 0.4f; });
  bool playingAfter = true;
  std::vector<float> mix = Record(4, [&](int n, engine::AudioSource& source) {
    if (n == 0) {
      source.volume = 0.5f;
      source.PlayOneShot(clip, 0.5f);
    }
    if (n == 3) playingAfter = source.IsPlaying();
  });
  EXPECT_NEAR(mix[0], 0.1f, Step);
  EXPECT_NEAR(mix[999], 0.1f, Step);
  EXPECT_EQ(mix[1000], 0.0f);
  EXPECT_FALSE(playingAfter);
}

// Louder than full scale clips at the top instead of wrapping round to the bottom.
TEST(AudioCaptureTest, AMixAboveFullScaleClips) {
  auto loud = MakeClip(2000, [](std::size_t) { return 0.7f; });
  std::vector<float> mix = Record(4, [&](int n, engine::AudioSource& source) {
    if (n == 0) {
      source.PlayOneShot(loud);
      source.PlayOneShot(loud);
    }
  });
  EXPECT_NEAR(mix[10], 1.0f, Step);
}

const char* ReadWithPythonWave = R"(import sys, wave
with wave.open(sys.argv[1], "rb") as w:
    frames = w.readframes(w.getnframes())
    first = int.from_bytes(frames[0:2], "little", signed=True)
    print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), first)
)";

// Two tools that read WAV files, each asked for the channels, the sample size, the rate, the
// number of frames and the first sample (half scale).
const char* ReadWithSox = R"(set -e
soxi -c "$1"; soxi -b "$1"; soxi -r "$1"; soxi -s "$1"
sox "$1" -t s16 - trim 0 1s | od -An -td2 -N2 | tr -d ' '
)";

TEST(AudioCaptureTest, CommonToolsReadTheRecording) {
  testsupport::TempDir temp;
  std::filesystem::path file = temp / "mix.wav";
  auto clip = MakeClip(4410, [](std::size_t) { return 0.5f; });
  RecordTo(file, 6, [&](int n, engine::AudioSource& source) {
    if (n == 0) source.PlayOneShot(clip);
  });
  const std::string frames = std::to_string(6 * FramesPerTick);
  struct Tool {
    const char* program;
    std::vector<std::string> command;
    std::string expected;
  };
  for (const Tool& tool :
       {Tool{"python3", {"python3", temp.WriteFile("read.py", ReadWithPythonWave).string(), file.string()},
             "2 2 44100 " + frames + " 16384\n"},
        Tool{"soxi", {"sh", temp.WriteFile("read.sh", ReadWithSox).string(), file.string()},
             "2\n16\n44100\n" + frames + "\n16384\n"}}) {
    if (hosttest::RunProcess({"sh", "-c", std::string("command -v ") + tool.program}).exitCode != 0) {
      ADD_FAILURE() << tool.program << " is not installed (the package lists in scripts/ name it)";
      continue;
    }
    hosttest::ProcessResult result = hosttest::RunProcess(tool.command);
    EXPECT_EQ(result.exitCode, 0) << tool.program << ": " << result.output;
    EXPECT_EQ(result.output, tool.expected) << tool.program;
  }
}

}  // namespace

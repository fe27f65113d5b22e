/*
 * Checks how an audio event picks a clip, volume and pitch at random and applies them to an audio
 * source. The tests read the results from the source's fields, its play history and its active
 * voices. The random values come from the main loop's generator, so a second generator with the
 * same seed can predict them, which makes the order of the draws part of the tested behaviour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/MainLoop.h"
#include "engine/Random.h"
#include "gameplay/SimpleAudioEvent.h"

namespace {

using app::SimpleAudioEvent;
using engine::AudioClip;
using engine::AudioSource;

// Each call creates a separate clip, so comparing pointers is enough to tell which one was chosen.
std::shared_ptr<AudioClip> Clip(const char* name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(441, 0.1f);
  return clip;
}

// The source is a reference into the loop's scene, so the loop has to be declared before it:
// members are initialised in declaration order.
struct Rig {
  engine::MainLoop loop;
  AudioSource& source = loop.GetScene().Root().CreateChild("speaker").AddComponent<AudioSource>();
  SimpleAudioEvent event;
  std::vector<std::shared_ptr<AudioClip>> clips{Clip("a"), Clip("b"), Clip("c")};
};

TEST(SimpleAudioEvent, DefaultRangesPlayAtVolumeAndPitchOne) {
  Rig rig;
  rig.event.clips = {rig.clips[1]};
  rig.event.Play(rig.source);
  rig.event.PlayLooping(rig.source);
  rig.event.PlayOneShot(rig.source);
  // One-shots enter the history as well, so three calls leave three records.
  ASSERT_EQ(rig.source.History().size(), 3u);
  for (const AudioSource::PlayRecord& record : rig.source.History()) {
    EXPECT_EQ(record.clip, rig.clips[1]) << "a single clip is always the one";
    EXPECT_EQ(record.volume, 1);
    EXPECT_EQ(record.pitch, 1);
  }
  EXPECT_TRUE(rig.source.loop) << "the last main play was the looping one, the one-shot leaves it";
}

TEST(SimpleAudioEvent, DrawsComeFromTheSharedGeneratorInTheOrderOfEachOperation) {
  constexpr std::uint64_t Seed = 1234;
  Rig rig;
  rig.event.clips = rig.clips;
  rig.event.volume = {0.2f, 0.6f};
  rig.event.pitch = {0.5f, 1.5f};
  // Both generators start from the same seed just before the first draw, so they stay in step only
  // if the event draws exactly the values the test draws.
  rig.loop.Rng().Seed(Seed);
  engine::Random expected(Seed);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // Clearing per round keeps the main play at index 0 and the one-shot at index 1.
    rig.source.ClearHistory();
    const bool looping = round % 2 == 1;
    looping ? rig.event.PlayLooping(rig.source) : rig.event.Play(rig.source);
    // A main play draws clip, volume, pitch. The upper bound of the integer range is exclusive, so
    // 3 yields an index from 0 to 2.
    const int clip = expected.Range(0, 3);
    const float volume = expected.Range(0.2f, 0.6f);
    const float pitch = expected.Range(0.5f, 1.5f);
    EXPECT_EQ(rig.source.clip, rig.clips[clip]);
    EXPECT_EQ(rig.source.volume, volume);
    EXPECT_EQ(rig.source.pitch, pitch);
    EXPECT_EQ(rig.source.loop, looping);

    rig.event.PlayOneShot(rig.source);
    // A one-shot draws in another order: pitch, clip, volume. Swapping any two draws would make
    // the later values differ from the prediction.
    const float oneShotPitch = expected.Range(0.5f, 1.5f);
    const int oneShotClip = expected.Range(0, 3);
    const float volumeScale = expected.Range(0.2f, 0.6f);
    ASSERT_EQ(rig.source.History().size(), 2u);
    const AudioSource::PlayRecord& oneShot = rig.source.History()[1];
    EXPECT_TRUE(oneShot.oneShot);
    EXPECT_EQ(oneShot.clip, rig.clips[oneShotClip]);
    // The drawn volume scales the source's own volume: a source at 0.5 with a scale of 0.4 plays
    // at 0.2.
    EXPECT_FLOAT_EQ(oneShot.volume, volume * volumeScale);
    EXPECT_EQ(oneShot.pitch, oneShotPitch);
    EXPECT_EQ(rig.source.clip, rig.clips[clip]) << "a one-shot leaves the source's clip";
    EXPECT_EQ(rig.source.volume, volume);
    EXPECT_EQ(rig.source.loop, looping);
  }
}

TEST(SimpleAudioEvent, WithoutClipsNothingPlays) {
  Rig rig;
  rig.source.clip = rig.clips[0];
  rig.source.loop = true;
  rig.source.volume = 0.3f;
  // This range can only yield 2, so a pitch that is still 1 at the end shows that the event left
  // the source alone.
  rig.event.pitch = {2, 2};
  rig.event.Play(rig.source);
  rig.event.PlayLooping(rig.source);
  rig.event.PlayOneShot(rig.source);
  EXPECT_TRUE(rig.source.History().empty());
  EXPECT_FALSE(rig.source.IsPlaying());
  EXPECT_EQ(rig.source.clip, rig.clips[0]);
  EXPECT_TRUE(rig.source.loop);
  EXPECT_EQ(rig.source.volume, 0.3f);
  EXPECT_EQ(rig.source.pitch, 1);
}

TEST(SimpleAudioEvent, OneShotsOverlapPlaysRestart) {
  Rig rig;
  rig.event.clips = rig.clips;
  rig.event.PlayOneShot(rig.source);
  rig.event.PlayOneShot(rig.source);
  EXPECT_EQ(rig.source.Voices().size(), 2u);

  // A fresh rig starts without voices, so the one-shots above do not count here.
  Rig other;
  other.event.clips = other.clips;
  other.event.Play(other.source);
  other.event.Play(other.source);
  // The second play replaces the voice of the first, although both remain in the history.
  ASSERT_EQ(other.source.Voices().size(), 1u);
  EXPECT_EQ(other.source.Voices()[0].clip, other.source.History()[1].clip) << "the second choice plays";
}

}  // namespace

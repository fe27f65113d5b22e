/*
 * Plays clicks and taps through a real main loop and reads the audio source's history to see which
 * clips sounded. The fixture puts the source and the manager on one object, feeds presses in as
 * pointer input, and empties the history after each reading. The second test leaves the source out
 * and expects a warning with no playback source.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"
#include "services/SoundsManager.h"

namespace {

using app::SoundsManager;

std::shared_ptr<engine::AudioClip> Clip(const char* name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  // The samples only make the clip non-empty; the tests tell clips apart by name.
  clip->samples.assign(441, 0.25F);
  return clip;
}

class SoundsManagerTest : public ::testing::Test {
 protected:
  // The source is added before the manager, which uses the one on its own object. The tick then
  // runs their first frame before a test starts.
  SoundsManagerTest() {
    engine::SceneObject& object = loop.GetScene().Root().CreateChild("AppCore");
    source = &object.AddComponent<engine::AudioSource>();
    sounds = &object.AddComponent<SoundsManager>();
    sounds->SetClickClip(click);
    sounds->SetTapClip(tap);
    loop.Tick();
  }

  // Down and up are queued together, so one frame handles the whole press.
  void Press() {
    loop.GetInput().QueuePointer(engine::PointerPhase::Down, {100, 100});
    loop.GetInput().QueuePointer(engine::PointerPhase::Up, {100, 100});
    loop.Tick();
  }

  // Names of the clips played since the last call, each as a one-shot.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& record : source->History()) {
      EXPECT_TRUE(record.oneShot);
      names.push_back(record.clip->name);
    }
    source->ClearHistory();
    return names;
  }

  engine::MainLoop loop;
  std::shared_ptr<engine::AudioClip> click = Clip("click");
  std::shared_ptr<engine::AudioClip> tap = Clip("tap");
  engine::AudioSource* source = nullptr;
  SoundsManager* sounds = nullptr;
};

TEST_F(SoundsManagerTest, ClicksAndTapsPlayOnlyWhileTheSwitchIsOn) {
  using Names = std::vector<std::string>;
  // The second true checks that sound comes back after being switched off.
  for (bool on : {true, false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    SoundsManager::SetIsSoundOn(on);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(loop.Prefs().GetInt(SoundsManager::SoundKey, -1), on ? 1 : 0);
    // A frame without a press is silent.
    loop.Tick();
    EXPECT_EQ(Played(), Names{});
    // A press on empty space: the tap only.
    Press();
    EXPECT_EQ(Played(), on ? Names{"tap"} : Names{});
    // A press on a button whose handler asks for the click: both, the clicks overlapping.
    Press();
    sounds->PlayClick();
    sounds->PlayClick();
    EXPECT_EQ(Played(), on ? (Names{"tap", "click", "click"}) : Names{});
  }
}

TEST(SoundsManagerSetupTest, WithoutAnAudioSourceNothingPlaysAndTheSetupIsNamed) {
  engine::LogCapture log;
  engine::MainLoop loop;
  auto& sounds = loop.GetScene().Root().CreateChild("Sounds").AddComponent<SoundsManager>();
  sounds.SetClickClip(Clip("click"));
  // The switch is on, so it cannot be the reason for the silence.
  SoundsManager::SetIsSoundOn(true);
  sounds.PlayClick();
  EXPECT_EQ(sounds.MainSource(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no AudioSource on its object -> Sounds"));
}

}  // namespace

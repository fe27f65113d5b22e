/*
 * Checks an event channel that calls its registered listeners, and a listener variant that answers
 * a second time after a delay. Listeners are built on inactive objects, given their channel and
 * response, and then activated, which is when they join the channel. Raising the channel bumps
 * plain counters that the tests compare. Delayed answers need the main loop to advance, so those
 * tests step it by exact numbers of frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/MainLoop.h"
#include "gameplay/GameEventListenerWithDelay.h"

namespace {

using app::GameEvent;
using app::GameEventListener;
using app::GameEventListenerWithDelay;

// Builds a listener the way layout data does: fields first, then the creation step.
template <class Listener = GameEventListener>
Listener& MakeListener(engine::MainLoop& loop, const std::shared_ptr<GameEvent>& channel, int& answers) {
  // The object starts inactive, so that adding the component does not run its creation step while
  // the channel is still unset. Activating it below runs that step with all fields in place.
  engine::SceneObject& object = loop.GetScene().Root().CreateChild("listener", false);
  auto& listener = object.AddComponent<Listener>();
  listener.gameEvent = channel;
  // The response keeps a reference to the counter, so the counter must live for as long as the
  // channel can be raised.
  listener.vantorEvent.AddListener([&answers] { ++answers; });
  object.SetActive(true);
  return listener;
}

TEST(GameEvent, EveryRegisteredListenerAnswersOnce) {
  engine::MainLoop loop;
  auto channel = std::make_shared<GameEvent>();
  channel->Invoke();  // no listeners: nothing happens

  int first = 0;
  int second = 0;
  GameEventListener& a = MakeListener(loop, channel, first);
  MakeListener(loop, channel, second);
  channel->Register(a);  // already there: stays once
  channel->Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  a.SetEnabled(false);  // disabling does not deregister
  channel->Invoke();
  EXPECT_EQ(first, 2);

  a.Object().Destroy();
  loop.Tick();
  channel->Invoke();
  EXPECT_EQ(first, 2) << "a destroyed listener has left the channel";
  // The second listener answered all three raises made since it joined; the first missed the last
  // one.
  EXPECT_EQ(second, 3);
  EXPECT_EQ(channel->ListenerCount(), 1u);
}

TEST(GameEvent, ListenerWithoutResponseOrChannelDoesNothing) {
  engine::MainLoop loop;
  // Capturing starts before any listener exists, so an error logged during creation is not missed.
  engine::LogCapture log;
  auto channel = std::make_shared<GameEvent>();
  engine::SceneObject& object = loop.GetScene().Root().CreateChild("silent", false);
  object.AddComponent<GameEventListener>().gameEvent = channel;
  object.AddComponent<GameEventListenerWithDelay>().gameEvent = channel;
  object.SetActive(true);
  channel->Invoke();
  // Two seconds go past the delayed listener's default of one second, so its second answer also
  // runs with an empty response.
  loop.RunFor(2);
  EXPECT_EQ(channel->ListenerCount(), 2u);

  // This object is active from the start, so the creation step runs at once and finds no channel.
  loop.GetScene().Root().CreateChild("unwired").AddComponent<GameEventListener>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Game event listener without a game event -> unwired"));
}

TEST(GameEvent, ResponsesMayChangeTheListenersDuringARaise) {
  engine::MainLoop loop;
  auto channel = std::make_shared<GameEvent>();
  int a = 0;
  int b = 0;
  GameEventListener& first = MakeListener(loop, channel, a);
  GameEventListener& second = MakeListener(loop, channel, b);
  // Each removes the other: whichever answers first, the other is skipped.
  first.vantorEvent.AddListener([&] { channel->Deregister(second); });
  // Only the sum is checked below, so the test does not depend on which listener the channel calls
  // first.
  second.vantorEvent.AddListener([&] { channel->Deregister(first); });
  int late = 0;
  bool added = false;
  first.vantorEvent.AddListener([&] {
    // The shared flag lets whichever listener answers first add one late listener, and keeps the
    // next raise from adding another.
    if (!std::exchange(added, true)) MakeListener(loop, channel, late);
  });
  second.vantorEvent.AddListener([&] {
    if (!std::exchange(added, true)) MakeListener(loop, channel, late);
  });
  channel->Invoke();
  EXPECT_EQ(a + b, 1);
  EXPECT_EQ(late, 0) << "a listener added during a raise answers from the next one";
  channel->Invoke();
  EXPECT_EQ(late, 1);
}

TEST(GameEventListenerWithDelay, AnswersAtOnceAndAgainAfterTheDelay) {
  constexpr double Frame = 1.0 / 60.0;
  // Each raise earns one answer at once and one later. Two raises within a delay therefore give 2
  // and then 4: the second raise neither cancels nor merges with the pending answer of the first.
  struct Case {
    const char* name;
    float delay;
    int raises;  // raised this many times, one frame apart
    // Runs between the immediate and the delayed answer; null means nothing happens there. Going
    // inactive, being destroyed or losing the response must each suppress the second answer.
    void (*meanwhile)(GameEventListenerWithDelay&);
    int answersAtOnce;
    int answersAfterDelay;
  };
  const Case cases[] = {
      {"default delay", 1, 1, nullptr, 1, 2},
      {"two raises within one delay", 1, 2, nullptr, 2, 4},
      {"custom delay", 0.25f, 1, nullptr, 1, 2},
      {"deactivated before the delay", 1, 1, [](GameEventListenerWithDelay& l) { l.Object().SetActive(false); }, 1, 1},
      {"destroyed before the delay", 1, 1, [](GameEventListenerWithDelay& l) { l.Object().Destroy(); }, 1, 1},
      {"response removed before the delay", 1, 1,
       [](GameEventListenerWithDelay& l) { l.vantorEvent.RemoveAllListeners(); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MainLoop loop;
    auto channel = std::make_shared<GameEvent>();
    int answers = 0;
    engine::SceneObject& object = loop.GetScene().Root().CreateChild("listener", false);
    auto& listener = object.AddComponent<GameEventListenerWithDelay>();
    EXPECT_EQ(listener._delay, 1.0f);
    listener._delay = c.delay;
    listener.gameEvent = channel;
    listener.vantorEvent.AddListener([&answers] { ++answers; });
    object.SetActive(true);
    loop.Tick();

    for (int i = 0; i < c.raises; ++i) {
      if (i > 0) loop.Tick();
      channel->Invoke();
    }
    EXPECT_EQ(answers, c.answersAtOnce);
    if (c.meanwhile) c.meanwhile(listener);
    // The first second answer is due `delay` after the first raise; check a frame either side.
    loop.RunFor(c.delay - Frame * c.raises);
    EXPECT_EQ(answers, c.answersAtOnce) << "not before the delay";
    // Running one frame more than the number of raises passes the due time of the last raise as
    // well: with two raises, 62 frames after the first and 61 after the second.
    loop.RunFor(Frame * (c.raises + 1));
    EXPECT_EQ(answers, c.answersAfterDelay);
    loop.RunFor(2);
    EXPECT_EQ(answers, c.answersAfterDelay) << "nothing more";
  }
}

}  // namespace

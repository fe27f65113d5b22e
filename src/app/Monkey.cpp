/*
 * Plays seeded random input into an application and stops at the first broken rule. Run launches
 * the application, then alternates Step with Check and now and then CheckWayHome. The input
 * helpers queue events and draw frames through Frame, which records an escaped exception and
 * relaunches after a quit, so `app` can be a new object after any frame. Every random choice here
 * draws from `random` in a fixed order; adding, removing or reordering a draw changes what a known
 * seed replays.
 */
#include "app/Monkey.h"

#include <stdlib.h>

#include <ostream>

#include "app/UiQuery.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"
#include "host/Host.h"

namespace app {
namespace {

constexpr const char* ModListName = "ModSelectionScreen";
// Roughly one way-home check in this many steps: often enough to cover many screens, rare enough
// that the walk also gets deep into the application.
constexpr int WayHomeEvery = 40;
// Short texts a user might type, some of them console commands.
constexpr const char* Texts[] = {"help", "a", "12", "ad", " ", "ModBay", "\xC3\xA9t\xC3\xA9", "clear"};

}  // namespace

Monkey::Monkey(ApplicationConfig base, host::Host& runHost, std::ostream& output)
    : config(std::move(base)), host(runHost), out(output) {
  if (config.dataDir.empty()) {
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // string. `ownFolder` is set only here, which keeps the destructor from deleting a folder the
    // user named.
    std::string pattern = (std::filesystem::temp_directory_path() / "modbay-monkey-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create a folder for the monkey: " + pattern);
    ownFolder = pattern;
    config.dataDir = std::filesystem::path(ownFolder) / "data";
  }
  // First, so that the command line's own --set values still win.
  std::vector<std::string> sets = {"saveFolder=" + (config.dataDir / "saved").string(), "fileOpener=true",
                                   "urlOpener=true", "game.launcher=true"};
  sets.insert(sets.end(), config.sets.begin(), config.sets.end());
  config.sets = std::move(sets);
}

Monkey::~Monkey() {
  // The application stops before its folder is removed, since it saves into it. The error_code
  // form of remove_all reports a failed removal without throwing out of the destructor.
  if (app) app->Stop();
  app.reset();
  if (!ownFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(ownFolder, ignored);
  }
}

void Monkey::Launch() {
  // The old application is stopped and destroyed before the new one is built, as both use the same
  // host and data folder.
  if (app) app->Stop();
  app.reset();
  app = std::make_unique<Application>(config, host);
  Frame();
}

void Monkey::Frame() {
  try {
    app->Frame();
  } catch (const std::exception& error) {
    // Only the first exception is kept, so the report names the earliest one. Check picks it up
    // after the step.
    if (!frameFailure) frameFailure = std::string("an exception escaped the frame: ") + error.what();
  }
  // A run that asked to quit ends normally and the user starts it again.
  if (app->QuitRequested()) Launch();
}

// Press and release each get a frame of their own. The loop is fetched through `app` again after
// the first Frame, because a relaunch there would leave a saved reference dangling.
void Monkey::Tap(engine::Vec2 at) {
  app->Loop().GetInput().QueuePointer(engine::PointerPhase::Down, at);
  Frame();
  app->Loop().GetInput().QueuePointer(engine::PointerPhase::Up, at);
  Frame();
}

void Monkey::Swipe(engine::Vec2 from, engine::Vec2 to) {
  constexpr int Moves = 6;
  app->Loop().GetInput().QueuePointer(engine::PointerPhase::Down, from);
  Frame();
  for (int i = 1; i <= Moves; ++i) {
    // The moves are evenly spaced and the last lands on `to`: from x 0 to x 60 they go to 10, 20
    // and so on up to 60. With press and release a swipe takes eight frames, not counting a
    // relaunch.
    app->Loop().GetInput().QueuePointer(engine::PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / Moves));
    Frame();
  }
  app->Loop().GetInput().QueuePointer(engine::PointerPhase::Up, to);
  Frame();
}

void Monkey::PressKey(int keyCode, char32_t character) {
  app->Loop().GetInput().QueueKeyDown(keyCode, character);
  Frame();
  app->Loop().GetInput().QueueKeyUp(keyCode);
  Frame();
}

void Monkey::Wait(double seconds) {
  double until = app->Loop().GetTime().time + seconds;
  while (app->Loop().GetTime().time < until) Frame();
}

engine::Vec2 Monkey::RandomPoint() {
  engine::Vec2 size = host.ScreenSize();
  std::uniform_real_distribution<float> x(0, size.x), y(0, size.y);
  // A braced list is evaluated from left to right, so x is drawn before y and a seed gives the
  // same point again. Plain function arguments would not promise that order.
  return {x(random), y(random)};
}

std::string Monkey::Step() {
  std::uniform_int_distribution<int> percent(0, 99);
  // The limits below are cumulative, so each kind's share is the gap to the limit before it: 20
  // percent random taps, 35 taps on elements, 8 swipes, 4 wheel, 10 Back, 3 console key, 5 text
  // and the remaining 15 waits. Changing one limit also changes the share of the next kind.
  int roll = percent(random);
  auto point = [](engine::Vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; };
  if (roll < 20) {
    engine::Vec2 at = RandomPoint();
    Tap(at);
    return "tap at " + point(at);
  }
  if (roll < 55) {
    std::vector<FoundElement> targets = UiQuery(app->Loop().GetScene(), host.Layers(), host.ScreenSize()).Selectables();
    // Without this case `targets.size() - 1` would wrap around to a huge index.
    if (targets.empty()) {
      engine::Vec2 at = RandomPoint();
      Tap(at);
      return "tap at " + point(at) + " (nothing to select)";
    }
    const FoundElement target = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random)];
    Tap(target.center);
    return "tap on " + target.description;
  }
  if (roll < 63) {
    engine::Vec2 from = RandomPoint(), to = RandomPoint();
    Swipe(from, to);
    return "swipe from " + point(from) + " to " + point(to);
  }
  if (roll < 67) {
    float delta = std::uniform_real_distribution<float>(-3, 3)(random);
    app->Loop().GetInput().QueueWheel(delta);
    Frame();
    return "wheel " + std::to_string(delta);
  }
  if (roll < 77) {
    PressKey(engine::KeyCode::Escape);
    return "Back";
  }
  if (roll < 80) {
    PressKey(engine::KeyCode::Backquote);
    return "console key";
  }
  if (roll < 85) {
    std::string text = Texts[std::uniform_int_distribution<std::size_t>(0, std::size(Texts) - 1)(random)];
    app->Loop().GetInput().QueueText(text);
    Frame();
    bool enter = percent(random) < 50;
    if (enter) PressKey(engine::KeyCode::Return, U'\n');
    return "type \"" + text + "\"" + (enter ? " and Enter" : "");
  }
  // Mostly short pauses, now and then long enough for a loading screen or an ad to finish.
  double seconds = percent(random) < 80 ? std::uniform_real_distribution<double>(0.05, 1.5)(random)
                                        : std::uniform_real_distribution<double>(2, 12)(random);
  Wait(seconds);
  return "wait " + std::to_string(seconds) + " s";
}

bool Monkey::AtModList() const {
  UIPage* page = UIPageController::ActiveNow();
  // A page behind a modal layer does not count, so CheckWayHome keeps going until the ad is gone
  // too.
  return page && page->Object().Name() == ModListName && page->Object().ActiveInHierarchy() &&
         !host.Layers().AnyModalVisible();
}

std::string Monkey::Where() const {
  UIPage* page = UIPageController::ActiveNow();
  std::string where = page ? page->Object().Path() : std::string("no page");
  if (host.Layers().AnyModalVisible()) where += " under a full-screen ad";
  return where;
}

std::optional<std::string> Monkey::Check() {
  if (frameFailure) return frameFailure;
  // Compared with the count Run took before Launch, so exceptions from launching count and earlier
  // ones do not.
  if (engine::Log::ExceptionCount() != exceptionsSeen) {
    return std::string("an exception reached a boundary (see the error line above)");
  }
  if (UIPage* page = UIPageController::ActiveNow(); page && page->PageController()) {
    const UIPageController& pages = *page->PageController();
    // Trimming happens on the registration that finds the list over its bound, so the list may
    // hold one entry more than the bound, never two.
    const std::int64_t bound = static_cast<std::int64_t>(pages.MaxCountShowed()) + 1;
    // With a MaxCountShowed of 5 the bound is 6: six entries pass and seven fail.
    if (static_cast<std::int64_t>(pages.Showed().size()) > bound) {
      return "the page history holds " + std::to_string(pages.Showed().size()) + " pages, over its bound of " +
             std::to_string(bound);
    }
  }
  if (AtModList()) reachedModList = true;
  return std::nullopt;
}

std::optional<std::string> Monkey::CheckWayHome() {
  // Before the first visit (consent, loading) there is no way back to it yet.
  if (!reachedModList) return std::nullopt;
  const std::string start = Where();
  // Eleven rounds for ten presses: each round settles and checks before it presses, so being at
  // the list already passes with no press, and the last round only checks the effect of the tenth.
  for (int press = 0; press <= MaxBackPresses; ++press) {
    // Ads close by themselves; page changes settle within a second.
    double waited = 0;
    // Gives up after sixty half-second waits. An ad still open then makes AtModList false, and the
    // round goes on to press Back.
    while (host.Layers().AnyModalVisible() && waited < AdCloseSeconds) {
      Wait(0.5);
      waited += 0.5;
    }
    Wait(1.0);
    if (std::optional<std::string> broken = Check()) return broken;
    if (AtModList()) return std::nullopt;
    if (press < MaxBackPresses) PressKey(engine::KeyCode::Escape);
  }
  return "from " + start + ", " + std::to_string(MaxBackPresses) + " presses of Back did not reach the mod list (now at " +
         Where() + ")";
}

int Monkey::Run(int inputs, std::uint64_t seed) {
  random.seed(seed);
  config.seed = seed;
  out << "monkey: seed " << seed << ", " << inputs << " inputs\n";
  exceptionsSeen = engine::Log::ExceptionCount();
  Launch();
  for (int step = 1; step <= inputs; ++step) {
    std::string action = Step();
    engine::Log::Debug("monkey: step " + std::to_string(step) + ": " + action + " -> " + Where());
    std::optional<std::string> broken = Check();
    bool last = step == inputs;
    // The last step always gets the check, without a draw. A run cut to the failing step therefore
    // replays the same inputs and still ends with the way-home check, even where the longer run
    // had drawn it by chance.
    if (!broken && (last || std::uniform_int_distribution<int>(1, WayHomeEvery)(random) == 1)) broken = CheckWayHome();
    if (broken) {
      out << "monkey: seed " << seed << ", step " << step << ": " << *broken << "\n";
      // The application is still running here, so the dump shows the screen as it was at the
      // violation; the destructor stops it.
      out << UiQuery(app->Loop().GetScene(), host.Layers(), host.ScreenSize()).DumpVisible();
      out.flush();
      return 1;
    }
  }
  app->Stop();
  app.reset();
  out << "monkey: seed " << seed << " passed " << inputs << " inputs\n";
  return 0;
}

}  // namespace app

/*
 * Tests the engine's shared services one at a time: signals, the container, localization, random
 * numbers, settings, the wall clock, frame hooks and input claiming. The signal, container, random
 * and settings checks call the objects directly, while the time, hook and input tests tick a
 * MainLoop and examine what each frame left behind. File loading is tested against temporary
 * folders, where a broken file must end in a std::runtime_error whose text identifies the file or
 * the fault. LocalizationTest gives its tests three locales with deliberately uneven entries, so
 * that fallback can be observed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/BoundedFile.h"
#include "engine/Container.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Signal.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

TEST(Signal, ListenersChangedDuringInvokeFollowTheSnapshot) {
  engine::Signal<int> signal;
  std::vector<std::string> calls;
  // Declared ahead of the first listener because that lambda captures it by reference; the real
  // token is stored only once the second listener has been added.
  engine::ListenerToken second = 0;
  signal.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    signal.RemoveListener(second);
    signal.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = signal.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  // During this call the first listener removes the second before its turn and adds a new one. The
  // removal counts at once and the addition does not, so only "first 1" is recorded.
  signal.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  calls.clear();
  // This also has to drop the listener added during the first Invoke, otherwise "added 2" would be
  // recorded.
  signal.RemoveAllListeners();
  signal.Invoke(2);
  EXPECT_TRUE(calls.empty());
}

TEST(Container, BindsInRegistrationOrderAndSharesInstances) {
  engine::MainLoop loop;
  struct Core : engine::Component {};
  struct Plain {
    explicit Plain(int bound = 256) : bound(bound) {}
    int bound;
  };
  auto& object = loop.GetScene().Root().CreateChild("core");
  auto& core = object.AddComponent<Core>();
  engine::Container container;
  container.BindComponentOn<Core>(&object);
  // Plain is built by the container through its default argument, hence the 256 below, whereas
  // Core is an existing component that the container merely looks up on the object.
  container.BindConstructed<Plain>();
  EXPECT_EQ(&container.Resolve<Core>(), &core);
  EXPECT_EQ(container.Resolve<Plain>().bound, 256);
  // Equal addresses show that repeated resolves share one instance instead of constructing a new
  // Plain each time.
  EXPECT_EQ(&container.Resolve<Plain>(), &container.Resolve<Plain>());
  EXPECT_EQ(container.Order(), (std::vector<std::type_index>{typeid(Core), typeid(Plain)}));
  engine::Container other;
  // A null object is refused when binding, not later when resolving.
  EXPECT_THROW(other.BindComponentOn<Core>(nullptr), std::runtime_error);
  EXPECT_THROW(container.BindConstructed<Plain>(), std::runtime_error) << "bound twice";
  // TryResolve reports an unbound type as null, so callers can treat a service as optional.
  EXPECT_EQ(container.TryResolve<int>(), nullptr);
}

TEST(Container, AnInterfaceResolvesToTheBoundInstanceWithoutANewBinding) {
  engine::MainLoop loop;
  struct Counter {
    virtual ~Counter() = default;
    virtual int Count() const = 0;
  };
  // The interface is the second base, so its address differs from the component's.
  struct Core : engine::Component, Counter {
    int Count() const override { return 7; }
  };
  auto& object = loop.GetScene().Root().CreateChild("core");
  auto& core = object.AddComponent<Core>();
  engine::Container container;
  // BindAs needs its source type bound beforehand. The extra parentheses keep the macro from
  // splitting its argument at the comma between the template arguments.
  EXPECT_THROW((container.BindAs<Counter, Core>()), std::runtime_error) << "nothing bound for Core yet";
  container.BindComponentOn<Core>(&object);
  container.BindAs<Counter, Core>();
  // The static_cast shifts the pointer to the Counter base, so a container that kept the
  // component's address unconverted would fail here.
  EXPECT_EQ(&container.Resolve<Counter>(), static_cast<Counter*>(&core));
  EXPECT_EQ(container.Resolve<Counter>().Count(), 7);
  EXPECT_TRUE(container.Has<Counter>());
  // The interface is only another way to reach Core, so the order still lists one binding.
  EXPECT_EQ(container.Order(), (std::vector<std::type_index>{typeid(Core)}));
  EXPECT_THROW((container.BindAs<Counter, Core>()), std::runtime_error) << "bound twice";
}

class LocalizationTest : public testing::Test {
 protected:
  engine::Localization loc;
  // The tests below rely on "en" being the default locale, on "only_en" existing in English alone
  // and on "pt-BR" having no entries.
  void SetUp() override {
    loc.AddLocale("en", "English");
    loc.AddLocale("es", "Español");
    loc.AddLocale("pt-BR", "Português (Brasil)");
    loc.SetEntry("en", "Translations", "hello", "Hello");
    loc.SetEntry("en", "Translations", "only_en", "Only English");
    loc.SetEntry("es", "Translations", "hello", "Hola");
  }
};

// With Spanish selected, "hello" is found directly, "only_en" comes from the default locale, and
// "nowhere", which no locale has, is returned as its own key.
TEST_F(LocalizationTest, MissingEntriesFallBackToDefaultThenKey) {
  loc.SelectLocale(loc.FindLocale("es"));
  EXPECT_EQ(loc.GetString("hello"), "Hola");
  EXPECT_EQ(loc.GetString("only_en"), "Only English");
  EXPECT_EQ(loc.GetString("nowhere"), "nowhere");
}

TEST_F(LocalizationTest, SelectionRaisesChangeOnlyOnChange) {
  std::vector<std::string> changes;
  loc.SelectedLocaleChanged.AddListener([&](engine::Locale* l) { changes.push_back(l->code); });
  loc.SelectLocale(loc.FindLocale("es"));
  // Selecting the locale that is already selected must stay silent, so three calls give two
  // changes.
  loc.SelectLocale(loc.FindLocale("es"));
  loc.SelectLocale(loc.FindLocale("en"));
  EXPECT_EQ(changes, (std::vector<std::string>{"es", "en"}));
}

TEST_F(LocalizationTest, SystemLanguageMatching) {
  struct Case {
    const char* lang;
    const char* expected;  // null: no match
  };
  // The encoding suffix is ignored and an underscore matches a hyphen. Without an exact region the
  // language alone is enough, so pt_PT finds "pt-BR", while "C", German and an empty string find
  // nothing.
  for (Case c : {Case{"es_ES.UTF-8", "es"}, Case{"pt_BR.UTF-8", "pt-BR"}, Case{"pt_PT.UTF-8", "pt-BR"},
                 Case{"en_US", "en"}, Case{"C.UTF-8", nullptr}, Case{"de_DE.UTF-8", nullptr}, Case{"", nullptr}}) {
    engine::Locale* match = loc.MatchSystemLanguage(c.lang);
    if (c.expected) {
      ASSERT_NE(match, nullptr) << c.lang;
      EXPECT_EQ(match->code, c.expected) << c.lang;
    } else {
      EXPECT_EQ(match, nullptr) << c.lang;
    }
  }
}

TEST_F(LocalizationTest, FirstStartSelectsTheSystemLanguageElseTheDefault) {
  const char* saved = std::getenv("LANG");
  // The value is copied because changing the environment may invalidate the pointer from getenv;
  // afterwards saved only tells whether LANG was set at all.
  std::string kept = saved ? saved : "";
  struct Case {
    const char* lang;  // null: unset
    const char* expected;
  };
  // The same object is reused, and each case expecting the default follows one that selected
  // another language. German after Spanish must therefore go back to "en" instead of leaving "es"
  // selected.
  for (Case c : {Case{"es_ES.UTF-8", "es"}, Case{"de_DE.UTF-8", "en"}, Case{"pt_BR.UTF-8", "pt-BR"}, Case{nullptr, "en"}}) {
    if (c.lang) {
      ::setenv("LANG", c.lang, 1);
    } else {
      ::unsetenv("LANG");
    }
    loc.SelectSystemLocale();
    ASSERT_NE(loc.SelectedLocale(), nullptr);
    EXPECT_EQ(loc.SelectedLocale()->code, c.expected) << (c.lang ? c.lang : "LANG unset");
  }
  if (saved) {
    ::setenv("LANG", kept.c_str(), 1);
  } else {
    ::unsetenv("LANG");
  }
}

TEST(LocalizationFiles, LoadsFolderAndRejectsBrokenFiles) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test processes running side by side out of each
  // other's files.
  fs::path dir = fs::temp_directory_path() / ("modbay-loc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
  // file before LoadFolder reads it.
  std::ofstream(dir / "locales.json") << R"({"default": "en", "locales": [{"code": "en", "name": "English"},
                                            {"code": "ru", "name": "Русский"}]})";
  std::ofstream(dir / "en.json") << R"({"Translations": {"file_saved": "File saved"}})";
  std::ofstream(dir / "ru.json") << R"({"Translations": {"file_saved": "Файл сохранён"}})";
  engine::Localization loc;
  loc.LoadFolder(dir);
  ASSERT_EQ(loc.AvailableLocales().size(), 2u);
  loc.SelectLocale(loc.FindLocale("ru"));
  EXPECT_EQ(loc.GetString("file_saved"), "Файл сохранён");

  // Opening the stream again truncates the file, leaving valid JSON whose entry is a number
  // instead of text. The error has to name this file, not just the folder.
  std::ofstream(dir / "ru.json") << R"({"Translations": {"file_saved": 3}})";
  engine::Localization broken;
  try {
    broken.LoadFolder(dir);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ru.json"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

// Which fault a broken locale file is refused for does not depend on the order in the file: the
// syntax first, then the tables by name, then their entries by name; a later duplicate table replaces
// the earlier one.
TEST(LocalizationFiles, NamesTheSameFaultWhateverTheOrderInTheFile) {
  struct Case {
    const char* content;
    const char* message;  // empty: loads
  };
  // In the first case "B" comes first in the file and is faulty too, yet "A" is reported because
  // it sorts earlier. In the third the stray x outranks the wrong entry in "T". The last two load
  // because the later duplicate replaces the bad value, for tables and entries alike.
  const Case cases[] = {
      {R"({"B": {"x": 1}, "A": 5})", "table \"A\" is not an object"},
      {R"({"T": {"b": 1, "a": [2]}})", "entry \"a\" is not a string"},
      {R"({"T": {"b": [[["deep"]]]}, "S": {"k": "v"} x})", "not valid JSON"},
      {R"(["T"])", "not a JSON object"},
      {R"({"T": 5, "T": {"k": "v"}})", ""},
      {R"({"T": {"k": 1, "k": "v"}})", ""},
  };
  for (const Case& c : cases) {
    testsupport::TempDir temp;
    temp.WriteFile("locales.json", R"({"locales": [{"code": "en"}]})");
    temp.WriteFile("en.json", c.content);
    engine::Localization loc;
    try {
      loc.LoadFolder(temp.Path());
      // Reached only when loading succeeded, which is right only for the cases with an empty
      // message.
      EXPECT_STREQ(c.message, "") << c.content << " was accepted";
      EXPECT_EQ(*loc.FindEntry("en", "T", "k"), "v") << c.content;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.content << ": " << error.what();
      // Searching for an empty message succeeds in any text, so this separate check is what fails
      // a case that should have loaded.
      EXPECT_STRNE(c.message, "") << c.content << ": " << error.what();
    }
  }
}

// Integer ranges leave out the upper end and float ranges include it. Both generators start from
// the same seed and must stay in step.
TEST(Random, RangesAndSeeding) {
  engine::Random a(42), b(42);
  bool sawTop = false, sawBottom = false;
  for (int i = 0; i < 20000; ++i) {
    int v = a.Range(0, 3);
    ASSERT_EQ(v, b.Range(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    // The range is this narrow on purpose: it holds only about 840 distinct float values, so 20000
    // draws can be expected to hit the top one.
    float f = a.Range(1.0f, 1.0001f);
    // The result is dropped, but the draw is needed: without it b would fall behind a and the next
    // integer comparison would fail.
    b.Range(1.0f, 1.0001f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 1.0001f);
    sawTop = sawTop || f == 1.0001f;
    sawBottom = sawBottom || v == 0;
  }
  EXPECT_TRUE(sawBottom);
  EXPECT_TRUE(sawTop) << "upper end included";
  // Equal bounds return that bound, even for integers, where leaving out the upper end would leave
  // no value to choose.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(1.0f, 1.0f), 1.0f);
}

TEST(Settings, LayersAndAssignments) {
  engine::Settings settings;
  settings.Merge(nlohmann::json::parse(R"({"ads": {"admob": {"banner": {"fill": "always", "loadSeconds": 1}}},
                                           "game": {"installed": "auto"}})"));
  // The dotted path replaces just this one value, so "fill" beside it keeps what Merge gave it.
  // The text after the equals sign becomes a number here and a boolean in the next line, while the
  // folder path stays a string.
  settings.SetFromAssignment("ads.admob.banner.loadSeconds=2.5");
  settings.SetFromAssignment("game.installed=false");
  settings.SetFromAssignment("saveFolder=/tmp/a b");
  EXPECT_EQ(settings.GetString("ads.admob.banner.fill"), "always");
  EXPECT_DOUBLE_EQ(settings.GetDouble("ads.admob.banner.loadSeconds"), 2.5);
  // The default passed here is true, so a false can only come from the assignment that replaced
  // "auto".
  EXPECT_FALSE(settings.GetBool("game.installed", true));
  EXPECT_EQ(settings.GetString("saveFolder"), "/tmp/a b");
  EXPECT_THROW(settings.SetFromAssignment("novalue"), std::invalid_argument);
}

// A settings file or a locale file that is not what it should be stops the start with an error
// naming the file and saying why, at once.
struct HostileReaderCase {
  testsupport::HostileCase hostile;
  bool locale;  // a locale file rather than a settings file
};

// Each parameter pairs one kind of bad file with the reader that must refuse it, so both readers
// go through the same test body.
class HostileSettingsFileTest : public testing::TestWithParam<HostileReaderCase> {};

TEST_P(HostileSettingsFileTest, IsRefusedNamingTheFile) {
  testsupport::TempDir temp;
  const testsupport::HostileCase& hostile = GetParam().hostile;
  // Kept outside the lambda because the catch block needs the path after read has thrown.
  std::filesystem::path file;
  auto read = [&] {
    if (GetParam().locale) {
      // The locale list itself is valid, so the refusal can only be about en.json.
      temp.WriteFile("locales.json", R"({"locales": [{"code": "en"}]})");
      file = temp / "en.json";
      testsupport::MakeHostile(hostile.kind, file, engine::CatalogueFileLimit);
      engine::Localization().LoadFolder(temp.Path());
    } else {
      file = temp / "settings.json";
      testsupport::MakeHostile(hostile.kind, file, engine::SmallFileLimit);
      engine::Settings().LoadFile(file);
    }
  };
  try {
    read();
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    // Path and reason are searched as one string, so the reason must directly follow the name of
    // the file it concerns.
    EXPECT_NE(std::string(error.what()).find(file.string() + ": " + hostile.reason), std::string::npos) << error.what();
  }
}

// Each reader has its own size and depth limits. The size limit given here must be the one the
// test passes to MakeHostile for that reader, or a file meant to be too large might not be.
std::vector<HostileReaderCase> HostileReaderCases() {
  std::vector<HostileReaderCase> cases;
  for (const auto& hostile : testsupport::HostileCases(engine::SmallFileLimit, engine::RecordDepthLimit)) {
    cases.push_back({hostile, false});
  }
  for (const auto& hostile : testsupport::HostileCases(engine::CatalogueFileLimit, engine::DataDepthLimit)) {
    cases.push_back({hostile, true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileSettingsFileTest, testing::ValuesIn(HostileReaderCases()),
                         [](const auto& info) {
                           // Both halves of the list come from HostileCases, and the prefix keeps
                           // their names apart, since names within a suite must be unique.
                           return std::string(info.param.locale ? "Locale" : "Settings") + info.param.hostile.name;
                         });

TEST(Settings, MergeRefusesNestingBeyondTheCap) {
  engine::Settings settings;
  // One level beyond the limit is refused and exactly the limit, merged below, is accepted, which
  // pins the boundary from both sides.
  EXPECT_THROW(settings.Merge(nlohmann::json::parse(testsupport::NestedJson(engine::RecordDepthLimit + 1, true))),
               std::runtime_error);
  settings.Merge(nlohmann::json::parse(testsupport::NestedJson(engine::RecordDepthLimit, true)));
  EXPECT_EQ(settings.All().size(), 1u);
}

// Numbers outside a setting's range, or that do not fit its type, give the default and a warning
// naming the key; they never reach a conversion that is undefined.
TEST(Settings, RangeChecksWarnNamingTheKeyAndUseTheDefault) {
  struct Case {
    const char* value;
    int expected;
    bool warned;
  };
  // Both bounds are inclusive, so 100 and 8192 pass while 99 and 8193 do not. A number written as
  // 640.0 counts as whole, but 12.5 does not. The default 777 matches none of the inputs, so it
  // can only mean that the value was turned down.
  const Case cases[] = {
      {"540", 540, false}, {"100", 100, false},  {"8192", 8192, false}, {"640.0", 640, false},
      {"0", 777, true},    {"-5", 777, true},    {"99", 777, true},     {"8193", 777, true},
      {"1e300", 777, true}, {"-1e300", 777, true}, {"12.5", 777, true}, {"\"wide\"", 777, true},
      {"true", 777, true}, {"18446744073709551615", 777, true},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    settings.SetFromAssignment(std::string("window.width=") + c.value);
    // The capture is created anew for each case, so a warning from an earlier value is not
    // mistaken for one about this value.
    engine::LogCapture capture;
    EXPECT_EQ(settings.GetIntInRange("window.width", 100, 8192, 777), c.expected) << c.value;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "window.width"), c.warned) << c.value;
  }
  // A --set value may hold any bytes; the warning still names the key.
  engine::Settings bytes;
  bytes.SetFromAssignment("window.width=\xff\xfe");
  engine::LogCapture bytesCapture;
  EXPECT_EQ(bytes.GetIntInRange("window.width", 100, 8192, 777), 777);
  EXPECT_TRUE(bytesCapture.Contains(engine::LogLevel::Warning, "window.width"));

  engine::Settings empty;
  engine::LogCapture capture;
  // A missing key is the ordinary case, not a mistake, so the default comes back without a
  // warning.
  EXPECT_EQ(empty.GetIntInRange("window.width", 100, 8192, 777), 777);
  EXPECT_FALSE(capture.Contains("window.width"));

  engine::Settings wide;
  wide.SetFromAssignment("n=1e300");
  wide.SetFromAssignment("m=-9223372036854775808");
  wide.SetFromAssignment("u=18446744073709551615");
  // None of the three values fits an int: the first is far too large, and the other two are the
  // lowest signed and the highest unsigned 64-bit integers. GetInt gives the default instead of a
  // truncated number.
  EXPECT_EQ(wide.GetInt("n", 3), 3);
  EXPECT_EQ(wide.GetInt("m", 3), 3);
  EXPECT_EQ(wide.GetInt("u", 3), 3);
  // The same stored number is refused under a limit of 1e9 and returned unchanged once the limit
  // allows it, so the range decides and not the parsing.
  EXPECT_DOUBLE_EQ(wide.GetDoubleInRange("n", 0, 1e9, 2), 2);
  EXPECT_DOUBLE_EQ(wide.GetDoubleInRange("n", 0, std::numeric_limits<double>::max(), 2), 1e300);
}

TEST(Time, WallClockFollowsSimulatedTime) {
  engine::MainLoop loop;
  auto start = engine::WallClock::now();
  loop.SetStartWallTime(start);
  // Six hundred frames must add up to ten seconds, which is 1/60 of a second per frame. The clock
  // is read as a difference from the start time set above, so the actual time of day has no
  // influence.
  loop.Run(600);
  auto elapsed = std::chrono::duration<double>(loop.GetTime().Now() - start).count();
  EXPECT_NEAR(elapsed, 10.0, 1e-6);
  EXPECT_EQ(loop.GetTime().frameCount, 600u);
}

}  // namespace

namespace {

TEST(FrameHooks, AHookAddedByAHookRunsFromTheNextFrame) {
  engine::MainLoop loop;
  std::vector<std::string> ran;
  loop.AddFrameHook(engine::FramePhase::Layout, [&] {
    ran.push_back("first@" + std::to_string(loop.GetTime().frameCount));
    // Hooks are added in the first frame only; otherwise every frame would add another one and the
    // expected list would not hold.
    if (loop.GetTime().frameCount == 1) {
      // Enough hooks that the list must grow while it is being walked.
      for (int i = 0; i < 16; ++i) loop.AddFrameHook(engine::FramePhase::Render, [] {});
      loop.AddFrameHook(engine::FramePhase::Layout, [&] { ran.push_back("added@" + std::to_string(loop.GetTime().frameCount)); });
    }
  });
  loop.Run(2);
  // "added@1" must be absent although the hook was added for the phase being run, and in frame 2
  // it comes after the hook that added it.
  EXPECT_EQ(ran, (std::vector<std::string>{"first@1", "first@2", "added@2"}));
}

// What sits above the application claims the frame's keys in the Input phase, before any
// component's update sees them: the keys, their held state, the text and the wheel are gone, only
// the quit shortcut stays.
TEST(InputClaim, AnInputHookTakesTheKeysBeforeTheUpdates) {
  engine::MainLoop loop;
  bool claim = true;
  loop.AddFrameHook(engine::FramePhase::Input, [&] {
    if (claim) loop.GetInput().ClaimKeyboardAndWheel();
  });
  std::vector<int> seenInUiEvents;
  // This hook stands for a later reader in the same frame and records which key events survived
  // the claim.
  loop.AddFrameHook(engine::FramePhase::UiEvents, [&] {
    for (const engine::KeyEvent& key : loop.GetInput().KeyEvents()) seenInUiEvents.push_back(key.keyCode);
  });
  engine::Input& input = loop.GetInput();
  input.QueueKeyDown(engine::KeyCode::Escape);
  input.QueueKeyDown('q', 0, engine::KeyModifier::Ctrl);
  input.QueueText("x");
  input.QueueWheel(2);
  // The queued input is taken up by this tick, where the claim hook runs before the UiEvents hook.
  loop.Tick();
  EXPECT_FALSE(input.GetKeyDown(engine::KeyCode::Escape));
  EXPECT_FALSE(input.GetKey(engine::KeyCode::Escape)) << "not held for anyone either";
  EXPECT_EQ(input.TextTyped(), "");
  EXPECT_EQ(input.Wheel(), 0.0f);
  EXPECT_EQ(seenInUiEvents, std::vector<int>{'q'}) << "the quit shortcut stays";
  ASSERT_EQ(input.KeyEvents().size(), 1u);
  EXPECT_TRUE(engine::IsQuitShortcut(input.KeyEvents().front()));

  claim = false;
  // Escape is queued again with no release in between, and without a claim it must now count as
  // both newly pressed and held.
  input.QueueKeyDown(engine::KeyCode::Escape);
  loop.Tick();
  EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(input.GetKey(engine::KeyCode::Escape));
  // Ctrl with another letter, or Q alone, is no shortcut.
  EXPECT_FALSE(engine::IsQuitShortcut({'q', true, 0, engine::KeyModifier::None}));
  EXPECT_FALSE(engine::IsQuitShortcut({'e', true, 0, engine::KeyModifier::Ctrl}));
  // The second member is false here, and that alone rules out 'w' with Ctrl. The next line shows
  // that Shift held as well does not spoil the shortcut.
  EXPECT_FALSE(engine::IsQuitShortcut({'w', false, 0, engine::KeyModifier::Ctrl}));
  EXPECT_TRUE(engine::IsQuitShortcut({'w', true, 0, engine::KeyModifier::Ctrl | engine::KeyModifier::Shift}));
}

}  // namespace

/*
 * Runs the window manager's operations against a fixture scene and checks their effects and the
 * order of these. Most cases are rows of one table: a setup step, one call, some frames, and then
 * the expected journal, visible objects and current page. The journal is emptied between setup and
 * call, so a row lists only what its own call causes. The tests after the table cover references
 * to unsuitable or absent screens and the message that ends a manual save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "LayoutFields.h"
#include "app/AppCore.h"
#include "engine/Log.h"
#include "engine/ui/ScrollRect.h"
#include "framework/UIPage.h"
#include "framework/WindowsManager.h"
#include "framework/WindowsManagerView.h"

namespace {

using fixture::Note;
using fixture::Scene;
using Journal = std::vector<std::string>;
using Visible = std::set<std::string>;
using Step = std::function<void(Scene&)>;

// One operation of the window manager: the state it starts from (not journaled), the call, how
// many frames run after it, and what happened, in order.
struct Row {
  const char* operation;
  // Null means that the call starts from the fresh scene, in which Main is registered but hidden
  // and only the menu is visible.
  Step before;
  Step call;
  // With 0 frames the whole journal must come from the call itself.
  int frames;
  Journal journal;
  Visible visible;
  // This need not be a visible page: hiding a page can leave it current, and the message and
  // saving popups float over a page without becoming current.
  std::string activeNow;
  // How many journal entries happen during the call itself; the rest waits for the frames.
  int atOnce = -1;
  // Runs after the journal has been taken, so it may trigger stored callbacks and read the journal
  // again.
  std::function<void(Scene&, const engine::LogCapture&)> check = nullptr;
};

// Rows print as their operation in failure messages.
void PrintTo(const Row& row, std::ostream* out) { *out << row.operation; }

void ShowMain(Scene& s) { s.Windows().ShowMainScreen(); }
// Going through Main first gives Description1 a page to return to.
void ShowDescription1(Scene& s) {
  ShowMain(s);
  s.Windows().ShowAppDescriptionScreen(1);
}
template <class T>
T& Screen(Scene& s, const char* name) {
  return s.Get<T>(std::string("Canvas/Screens/") + name);
}
// A refused id must leave the remembered description as it was, so this helper fits only rows that
// start from ShowDescription1.
void ExpectUnknownDescription(const engine::LogCapture& log, const char* id, Scene& s) {
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("Unknown description screen ID -> ") + id));
  EXPECT_EQ(s.Windows().LastAppDescrScreen(), &Screen<app::BaseScreenControllerWithClose>(s, "Description1"));
}

// The rows use aggregate initialisation, so their values follow the order of the fields in Row.
// The -1 in many rows only fills the place of atOnce so that a check can follow it.
const Row rows[] = {
    {"CreationStepFindsThePolicyScrollArea", nullptr, [](Scene&) {}, 0, {}, {"Menu"}, "Main", -1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_EQ(s.Windows().PolicyScrollRect(), &s.PolicyScroll()); }},
    {"FirstFrameRegistersTheMainPageWithoutShowingIt", nullptr, [](Scene&) {}, 0, {}, {"Menu"}, "Main", -1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_EQ(s.History(), Journal{"Main"}); }},
    {"ShowMainScreen", nullptr, [](Scene& s) { s.Windows().ShowMainScreen(); }, 0, {"+Main", "banner on"},
     {"Main", "Menu"}, "Main"},
    {"HideMainScreen", ShowMain, [](Scene& s) { s.Windows().HideMainScreen(); }, 0, {"-Main"}, {"Menu"}, "Main"},
    {"ShowAppDescriptionScreen", ShowMain, [](Scene& s) { s.Windows().ShowAppDescriptionScreen(1); }, 0,
     {"-Main", "+Description1", "banner on"}, {"Description1", "Menu"}, "Description1", -1,
     [](Scene& s, const engine::LogCapture&) {
       // The manager remembers this screen; ShowInstallModScreen later hides it and makes it the
       // page to return to.
       EXPECT_EQ(s.Windows().LastAppDescrScreen(), &Screen<app::BaseScreenControllerWithClose>(s, "Description1"));
     }},
    {"ShowAppDescriptionScreenWithTheIdOneTooHigh", ShowDescription1,
     [](Scene& s) { s.Windows().ShowAppDescriptionScreen(3); }, 0, {}, {"Description1", "Menu"}, "Description1", -1,
     [](Scene& s, const engine::LogCapture& log) { ExpectUnknownDescription(log, "3", s); }},
    {"ShowAppDescriptionScreenWithANegativeId", ShowDescription1,
     [](Scene& s) { s.Windows().ShowAppDescriptionScreen(-1); }, 0, {}, {"Description1", "Menu"}, "Description1", -1,
     [](Scene& s, const engine::LogCapture& log) { ExpectUnknownDescription(log, "-1", s); }},
    {"HideAppDescriptionScreenOnlyDropsTheLastRegistration", ShowDescription1,
     [](Scene& s) { s.Windows().HideAppDescriptionScreen(); }, 0, {}, {"Description1", "Menu"}, "Main"},
    {"ShowInstallModScreenHidesTheLastDescriptionAndGoesBackToIt", ShowDescription1,
     [](Scene& s) { s.Windows().ShowInstallModScreen(2); }, 0,
     {"banner on", "-Description1", "initialize 2", "+Install", "banner off", "-MenuPanel"}, {"Install"}, "Install", -1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_EQ(s.Page("Install").hide, &s.Page("Description1")); }},
    {"ShowInstallModScreenBeforeAnyDescription", ShowMain, [](Scene& s) { s.Windows().ShowInstallModScreen(2); }, 0,
     {"banner on", "initialize 2", "-Main", "+Install", "banner off", "-MenuPanel"}, {"Install"}, "Install", -1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_EQ(s.Page("Install").hide, &s.Page("Main")); }},
    {"HideInstallModScreen",
     [](Scene& s) {
       // Hiding the install screen is not a way back: Main and the menu stay hidden, nothing is
       // left visible, and Install is still the current page.
       ShowMain(s);
       s.Windows().ShowInstallModScreen(0);
     },
     [](Scene& s) { s.Windows().HideInstallModScreen(); }, 0, {"-Install"}, {}, "Install"},
    {"ShowUniversalMessageFloatsOverTheCurrentPage", ShowMain,
     [](Scene& s) { s.Windows().ShowUniversalMessage("file_saved"); }, 0,
     {"message File saved", "-MenuPanel", "+Message"}, {"Main", "Message"}, "Main", -1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_EQ(s.History(), (Journal{"Main", "Main"})); }},
    {"ShowUniversalMessageWithAKeyWithoutEntry", ShowMain,
     [](Scene& s) { s.Windows().ShowUniversalMessage("no_such_key"); }, 0,
     {"message no_such_key", "-MenuPanel", "+Message"}, {"Main", "Message"}, "Main"},
    {"HideUniversalMessage",
     [](Scene& s) {
       // Hiding the message removes only the popup. The menu that went away when it was shown does
       // not come back, so Main is left alone.
       ShowMain(s);
       s.Windows().ShowUniversalMessage("file_saved");
     },
     [](Scene& s) { s.Windows().HideUniversalMessage(); }, 0, {"-Message"}, {"Main"}, "Main"},
    {"ShowConsentPageOverTheCurrentPage", ShowMain,
     [](Scene& s) { s.Windows().ShowConsentPage([] { Note("consent accepted"); }); }, 0,
     {"consent continuation", "+Consent", "banner off", "-MenuPanel"}, {"Main", "Consent"}, "Consent", -1,
     [](Scene& s, const engine::LogCapture&) {
       // Showing the page only hands the continuation over. Calling it here proves that it is the
       // one passed in, and the journal holds nothing else because the test body has already
       // emptied it.
       Screen<fixture::ConsentScreen>(s, "Consent").OnConsentClose()();
       EXPECT_EQ(fixture::TakeJournal(), Journal{"consent accepted"});
     }},
    {"HideConsentPageDeactivatesOnlyTheConsentPage",
     [](Scene& s) {
       // A null continuation is enough here, as the hide does not run it. The banner and menu are
       // not restored either, and Consent stays current.
       ShowMain(s);
       s.Windows().ShowConsentPage(nullptr);
     },
     [](Scene& s) { s.Windows().HideConsentPage(); }, 0, {"-Consent"}, {"Main"}, "Consent"},
    {"ShowPolicyScreenOpensTheTextAtTheTop",
     [](Scene& s) {
       ShowMain(s);
       // The text is moved to the bottom, position 0, because a scroll area already at the top
       // could not show that opening the screen resets it.
       s.PolicyScroll().SetVerticalNormalizedPosition(0);
       // A failed ASSERT returns from this lambda only; the test body would still go on to the
       // call.
       ASSERT_NEAR(s.PolicyScroll().VerticalNormalizedPosition(), 0.0f, 1e-4f);
     },
     [](Scene& s) { s.Windows().ShowPolicyScreen([] { Note("policy closed"); }); }, 0,
     {"-Main", "+Privacy", "banner on"}, {"Privacy", "Menu"}, "Privacy", -1,
     [](Scene& s, const engine::LogCapture&) {
       // 1 is the top of the scroll area, so the text went from 0 to 1 during the call.
       EXPECT_NEAR(s.PolicyScroll().VerticalNormalizedPosition(), 1.0f, 1e-4f);
       EXPECT_TRUE(s.Windows().HasPolicyScreenCallback());
     }},
    {"HidePolicyScreenWithoutCallbackKeepsTheStoredOne",
     [](Scene& s) {
       // With false the callback is neither run nor dropped: "policy closed" is absent from the
       // journal and the manager still holds it afterwards. Only the ad request falls within the
       // call; the other four entries need the frame.
       ShowMain(s);
       s.Windows().ShowPolicyScreen([] { Note("policy closed"); });
     },
     [](Scene& s) { s.Windows().HidePolicyScreen(false); }, 1,
     {"interstitial", "banner on", "-Privacy", "+Main", "banner on"}, {"Main", "Menu"}, "Main", 1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_TRUE(s.Windows().HasPolicyScreenCallback()); }},
    {"HidePolicyScreenWithCallbackRunsItOnceAndClearsIt",
     [](Scene& s) {
       // With true the callback runs in the following frame, before the page goes back, and is
       // then cleared. Of the six expected entries just the first, "interstitial", belongs to the
       // call.
       ShowMain(s);
       s.Windows().ShowPolicyScreen([] { Note("policy closed"); });
     },
     [](Scene& s) { s.Windows().HidePolicyScreen(true); }, 1,
     {"interstitial", "policy closed", "banner on", "-Privacy", "+Main", "banner on"}, {"Main", "Menu"}, "Main", 1,
     [](Scene& s, const engine::LogCapture&) { EXPECT_FALSE(s.Windows().HasPolicyScreenCallback()); }},
    {"ShowInstructionScreen", ShowMain, [](Scene& s) { s.Windows().ShowInstructionScreen(); }, 0,
     {"-Main", "+Help", "banner on"}, {"Help", "Menu"}, "Help"},
    {"HideInstructionScreenWithoutAdsLeavesInTheSameUpdate",
     [](Scene& s) {
       // Without ads nothing is posted, so the going back is complete when the call returns and
       // the row needs no frame.
       ShowMain(s);
       s.Windows().ShowInstructionScreen();
     },
     [](Scene& s) { s.Windows().HideInstructionScreen(false); }, 0, {"banner on", "-Help", "+Main", "banner on"},
     {"Main", "Menu"}, "Main"},
    {"HideInstructionScreenWithAdsWaitsForTheDispatcher",
     [](Scene& s) {
       // With ads the call itself yields only "interstitial"; the same four entries as in the row
       // without ads follow one frame later.
       ShowMain(s);
       s.Windows().ShowInstructionScreen();
     },
     [](Scene& s) { s.Windows().HideInstructionScreen(true); }, 1,
     {"interstitial", "banner on", "-Help", "+Main", "banner on"}, {"Main", "Menu"}, "Main", 1},
    {"HidePrevious", ShowDescription1, [](Scene& s) { s.Windows().HidePrevious(); }, 0, {}, {"Description1", "Menu"},
     "Main"},
    {"ShowSavingPopup", ShowMain, [](Scene& s) { s.Windows().ShowSavingPopup(); }, 0, {"-MenuPanel", "+Saving"},
     {"Main", "Saving"}, "Main"},
    {"HideSavingPopupAfterASave",
     [](Scene& s) {
       // The saving popup has already hidden the menu, so the journal has no "-MenuPanel" when the
       // message appears. The next row starts without the popup and does have that entry.
       ShowMain(s);
       s.Windows().ShowSavingPopup();
     },
     [](Scene& s) { s.Windows().HideSavingPopup(true); }, 0, {"-Saving", "message File saved", "+Message"},
     {"Main", "Message"}, "Main"},
    {"HideSavingPopupWhenThePopupWasNotVisible", ShowMain, [](Scene& s) { s.Windows().HideSavingPopup(true); }, 0,
     {"message File saved", "-MenuPanel", "+Message"}, {"Main", "Message"}, "Main"},
    {"HideSavingPopupAfterAFailedSave",
     [](Scene& s) {
       // The flag changes only the text of the message; the popup is hidden and the message shown
       // just as after a good save.
       ShowMain(s);
       s.Windows().ShowSavingPopup();
     },
     [](Scene& s) { s.Windows().HideSavingPopup(false); }, 0, {"-Saving", "message File not saved", "+Message"},
     {"Main", "Message"}, "Main"},
    {"ShowVersionsPopup", ShowDescription1, [](Scene& s) { s.Windows().ShowVersionsPopup(4); }, 0,
     {"versions 4", "-Description1", "+Versions", "banner on"}, {"Versions", "Menu"}, "Versions"},
    {"HideVersionsPopupGoesBackAfterTheAd",
     [](Scene& s) {
       // The pages are now Main, Description1 and Versions, from bottom to top, so hiding the
       // popup must lead to Description1 and not to Main.
       ShowDescription1(s);
       s.Windows().ShowVersionsPopup(4);
     },
     [](Scene& s) { s.Windows().HideVersionsPopup(); }, 1,
     {"interstitial", "banner on", "-Versions", "+Description1", "banner on"}, {"Description1", "Menu"},
     "Description1", 1},
    {"ShowWatchAdPopupPassesBothCallbacks", ShowDescription1,
     [](Scene& s) { s.Windows().ShowWatchAdPopup([] { Note("shown"); }, [] { Note("closed"); }); }, 0,
     {"watch-ad offer", "-Description1", "+WatchAd", "banner off"}, {"WatchAd", "Menu"}, "WatchAd", -1,
     [](Scene& s, const engine::LogCapture&) {
       // Neither callback appears in the row's journal, so showing the popup stores them without
       // running them. Calling them one after the other also shows that they were not swapped.
       auto& popup = Screen<fixture::WatchAdPopup>(s, "WatchAd");
       popup.shown();
       popup.closed();
       EXPECT_EQ(fixture::TakeJournal(), (Journal{"shown", "closed"}));
     }},
    {"HideWatchAdPopupGoesBack",
     [](Scene& s) {
       // The offer turns the banner off once more as it leaves, and Description1 turns it on
       // again, which accounts for both banner entries.
       ShowDescription1(s);
       s.Windows().ShowWatchAdPopup(nullptr, nullptr);
     },
     [](Scene& s) { s.Windows().HideWatchAdPopup(); }, 0, {"banner off", "-WatchAd", "+Description1", "banner on"},
     {"Description1", "Menu"}, "Description1"},
    {"ShowSettingsPopupHidesTheBannerFirst", ShowMain, [](Scene& s) { s.Windows().ShowSettingsPopup(); }, 0,
     {"banner off", "-Main", "+Settings", "banner off", "-MenuPanel", "update popup (shown)"}, {"Settings"},
     "Settings"},
    {"HideSettingsPopup",
     [](Scene& s) {
       // Unlike the offer above, the settings do not go back: the banner returns, but no page is
       // visible and Settings stays current.
       ShowMain(s);
       s.Windows().ShowSettingsPopup();
     },
     [](Scene& s) { s.Windows().HideSettingsPopup(); }, 0, {"banner on", "-Settings"}, {}, "Settings"},
};

// It adds nothing to the base; the parameterised tests need a fixture type of their own to be
// instantiated with the rows.
class WindowsManagerTable : public ::testing::TestWithParam<Row> {};

TEST_P(WindowsManagerTable, Operation) {
  const Row& row = GetParam();
  Scene scene;
  if (row.before) row.before(scene);
  // Drops the entries of the setup step, which would otherwise stand in front of those the call
  // makes.
  fixture::TakeJournal();
  engine::LogCapture log;

  row.call(scene);
  // Reads the journal without emptying it, so the read after the frames still starts with the
  // entries made during the call.
  const Journal atOnce = fixture::Journal();
  scene.loop.Run(row.frames);
  const Journal journal = fixture::TakeJournal();

  EXPECT_EQ(journal, row.journal);
  // A negative atOnce means that everything happens during the call. A row with six entries and an
  // atOnce of 1 expects the first entry here and the other five only after the frames.
  const std::size_t expectedAtOnce = row.atOnce < 0 ? row.journal.size() : static_cast<std::size_t>(row.atOnce);
  // The minimum keeps the end of the range inside the row's journal even if atOnce is larger than
  // the number of entries.
  EXPECT_EQ(atOnce, Journal(row.journal.begin(), row.journal.begin() + std::min(expectedAtOnce, row.journal.size())));
  EXPECT_EQ(scene.Visible(), row.visible);
  EXPECT_EQ(scene.ActiveNow(), row.activeNow);
  // Kept last because a check may run callbacks and empty the journal, which must not affect the
  // comparisons above.
  if (row.check) row.check(scene, log);
}

// The operation becomes part of the test's name, so it has to be unique among the rows and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, WindowsManagerTable, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.operation); });

TEST(WindowsManagerTest, TheViewRefusesAReferenceToAScreenWithoutTheOperationsItNeeds) {
  Scene scene;
  auto& view = scene.Get<app::WindowsManagerView>("AppCore");
  // The main screen is a plain screen: it cannot stand in for the message popup.
  EXPECT_THROW(fixture::SetField(view, "universalMessageController", &scene.Object("Canvas/Screens/Main")),
               std::runtime_error);
  // The same field accepts the message popup, so the refusal above is due to the target and not to
  // the field.
  EXPECT_NO_THROW(fixture::SetField(view, "universalMessageController", &scene.Object("Canvas/Screens/Message")));
}

TEST(WindowsManagerTest, AMissingScreenReferenceIsReportedAndChangesNothing) {
  Scene scene;
  scene.Windows().ShowMainScreen();
  // The reference is cleared only after Main is shown, and the journal is emptied afterwards, so
  // an entry found below could only come from the failing call.
  fixture::SetField(scene.Get<app::WindowsManagerView>("AppCore"), "installModScreenController",
                    static_cast<engine::SceneObject*>(nullptr));
  fixture::TakeJournal();
  engine::LogCapture log;
  // As a button handler would call it: inside the exception boundary.
  engine::Guarded("test", [&] { scene.Windows().ShowInstallModScreen(1); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "WindowsManagerView has no install screen"));
  // With a screen in place this call starts with "banner on". An empty journal therefore shows
  // that the reference is checked before the first side effect.
  EXPECT_TRUE(fixture::TakeJournal().empty());
}

TEST(WindowsManagerTest, TheApplicationCoreEndsAManualSaveWithTheMessageOfItsOutcome) {
  struct Case {
    app::SavingResult status;
    const char* message;
  };
  // None counts as a good outcome: only Unsuccessful leads to the "not saved" message.
  const Case cases[] = {{app::SavingResult::Successful, "message File saved"},
                        {app::SavingResult::Unsuccessful, "message File not saved"},
                        {app::SavingResult::None, "message File saved"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case gets its own scene, so the message left open by one outcome cannot hide the menu
    // or cover the page for the next.
    Scene scene;
    scene.Windows().ShowMainScreen();
    // The popup has to be open for "-Saving" to be journaled, and since it has already hidden the
    // menu, no "-MenuPanel" is expected.
    scene.Windows().ShowSavingPopup();
    fixture::TakeJournal();
    scene.Get<app::AppCore>("AppCore").SetSavingResult(c.status);
    EXPECT_EQ(fixture::TakeJournal(), (Journal{"-Saving", c.message, "+Message"}));
  }
}

}  // namespace

/*
 * Runs review requests through a main loop and checks what comes out: log lines, the dialog and
 * the store page address handed to an outside opener. A request only starts the flow; the SDK
 * moves on while the loop ticks, so the tests call RequestReview, run a few frames, then look at
 * the log. Outcomes, dialog time and opener are chosen through settings, which have to be in place
 * before the request. ReviewRun bundles the log capture and the loop, and a recorder script notes
 * the addresses opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"
#include "platform/Paths.h"
#include "platform/RecorderScript.h"
#include "platform/ReviewSdk.h"
#include "platform/UrlOpener.h"
#include "screens/general/ReviewRequester.h"
#include "support/TempDir.h"

namespace {

using app::ReviewRequester;
using platform::ReviewSdk;

// The review lines of the log, each with a level mark ("I " information, "E " error).
std::vector<std::string> ReviewLines(const engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const engine::LogLine& line : log.Lines()) {
    if (!line.text.starts_with("Review flow")) continue;
    lines.push_back((line.level == engine::LogLevel::Error ? "E " : "I ") + line.text);
  }
  return lines;
}

// The opener runs on its own; its record is there once it has ended.
std::vector<std::vector<std::string>> WaitForCalls(const RecorderScript& recorder, std::size_t count) {
  // Polls for at most 1000 x 10 ms, about 10 seconds, and then returns whatever was recorded. A
  // timeout therefore shows up as a mismatch in the caller's comparison, not as an error here.
  for (int i = 0; i < 1000 && recorder.Calls().size() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return recorder.Calls();
}

using SettingList = std::vector<std::pair<std::string, nlohmann::json>>;

// The member order matters: log is built before loop and destroyed after it, so messages from the
// loop's own start and end are captured too. Settings are written once both exist.
struct ReviewRun {
  explicit ReviewRun(const SettingList& settings = {}) {
    for (const auto& [key, value] : settings) loop.Config().Set(key, value);
  }
  engine::LogCapture log;
  engine::MainLoop loop;
};

constexpr const char* StorePage = "https://store.test/store/apps/details?id=com.example.modbay";

// One recorder serves all the cases, so its record grows and is compared as a whole with the
// expected list, which grows alongside it.
TEST(ReviewRequestTest, EachOutcomeLogsItsLinesAndOnlyAFailedLaunchOpensTheStorePage) {
  struct Case {
    const char* request;
    const char* launch;
    bool dialog;
    std::vector<std::string> lines;
  };
  // The third case sets both outcomes to fail: the request error ends the flow, so the launch
  // error must not appear. Ticket numbers are expected to start again at 1 for each new run.
  const Case cases[] = {
      {"NoError", "NoError", true, {"I Review flow info -> ReviewTicket#1", "I Review flow result -> ReviewFlowEnd"}},
      {"ErrorRequestingFlow", "NoError", false, {"E Review flow info error! -> ErrorRequestingFlow"}},
      {"PlayStoreNotFound", "ErrorLaunchingFlow", false, {"E Review flow info error! -> PlayStoreNotFound"}},
      {"NoError", "ErrorLaunchingFlow", false,
       {"I Review flow info -> ReviewTicket#1", "E Review flow result error! -> ErrorLaunchingFlow"}},
      {"NoError", "PlayStoreNotFound", false,
       {"I Review flow info -> ReviewTicket#1", "E Review flow result error! -> PlayStoreNotFound"}},
  };
  testsupport::TempDir temp;
  RecorderScript recorder(temp);
  std::vector<std::vector<std::string>> opened;
  int sentinel = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request) + " / " + c.launch);
    ReviewRun run(SettingList{{ReviewSdk::RequestResultKey, c.request},
                   {ReviewSdk::LaunchResultKey, c.launch},
                   {ReviewSdk::UserCloseSecondsKey, 0},
                   {ReviewRequester::StoreBaseUrlKey, "https://store.test/"},
                   {platform::Paths::ApplicationIdKey, "com.example.modbay"},
                   {std::string(platform::UrlOpenerKey), recorder.Script().string()}});
    ReviewRequester::RequestReview();
    EXPECT_TRUE(ReviewLines(run.log).empty()) << "completions come from the SDK's update";
    run.loop.Run(5);
    EXPECT_EQ(ReviewSdk::Get().DialogVisible(), c.dialog);
    if (c.dialog) {
      // At this point the info line alone may be there; the result line has to wait for Close and
      // the frames after it.
      EXPECT_EQ(ReviewLines(run.log), std::vector<std::string>{c.lines.front()}) << "the launch waits for the dialog";
      ReviewSdk::Get().Close();
      run.loop.Run(2);
      EXPECT_FALSE(ReviewSdk::Get().DialogVisible());
    }
    EXPECT_EQ(ReviewLines(run.log), c.lines);

    // A failing launch counts only when the request succeeded. With PlayStoreNotFound as the
    // request result the launch is never reached and no page is expected.
    const bool storeOpened = std::string(c.launch) != "NoError" && std::string(c.request) == "NoError";
    if (storeOpened) {
      opened.push_back({StorePage});
      EXPECT_EQ(WaitForCalls(recorder, opened.size()), opened);
    }
    // A known call after this case's: anything the case opened would stand before it.
    std::string mark = "https://sentinel.test/" + std::to_string(++sentinel);
    // Waiting for the sentinel's opener gives a fixed end to look for, so an unwanted opening is
    // noticed without sleeping for an arbitrary time. The number in the address keeps the marks of
    // different cases apart.
    platform::UrlOpener(run.loop.Config()).Open(mark).Wait();
    opened.push_back({mark});
    EXPECT_EQ(WaitForCalls(recorder, opened.size()), opened);
  }
}

TEST(ReviewRequestTest, TheStorePageOpensBeforeTheLaunchErrorIsLogged) {
  // An opener that cannot start says so at once, which places the opening in the log.
  ReviewRun run(SettingList{{ReviewSdk::LaunchResultKey, "ErrorLaunchingFlow"}, {std::string(platform::UrlOpenerKey), "/nonexistent/opener"}});
  ReviewRequester::RequestReview();
  run.loop.Run(5);
  std::vector<std::string> order;
  for (const engine::LogLine& line : run.log.Lines()) {
    if (line.text.starts_with("Cannot start /nonexistent/opener") || line.text.starts_with("Review flow result")) {
      // Both texts are cut to 19 characters, enough to tell them apart while ignoring the rest of
      // the message.
      order.push_back(line.text.substr(0, 19));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Cannot start /nonex", "Review flow result "}));
}

// An id that is not set falls back to "modbay", while an id set to an empty text is refused.
// Refusal means an empty address together with an error in the log.
TEST(ReviewRequestTest, TheStorePageAddressTakesTheBaseAndAPackageNameOnly) {
  struct Case {
    nlohmann::json base;  // null: not set
    nlohmann::json id;
    const char* url;  // empty: refused
  };
  const Case cases[] = {
      {nullptr, nullptr, "https://play.google.com/store/apps/details?id=modbay"},
      {"https://play.google.com", "com.example.modbay", "https://play.google.com/store/apps/details?id=com.example.modbay"},
      {"http://store.test//", "org.mod_bay2", "http://store.test/store/apps/details?id=org.mod_bay2"},
      {nullptr, "x&y=1", ""},
      {nullptr, "a b", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.dump());
    // A new capture for each case keeps the error of one refused id from satisfying the check of
    // the next.
    engine::LogCapture log;
    engine::Settings settings;
    // Null leaves the key out entirely instead of storing a null value, which is what brings the
    // defaults into play.
    if (!c.base.is_null()) settings.Set(ReviewRequester::StoreBaseUrlKey, c.base);
    if (!c.id.is_null()) settings.Set(platform::Paths::ApplicationIdKey, c.id);
    EXPECT_EQ(ReviewRequester::StorePageUrl(settings), c.url);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "The application id is not a package name"), *c.url == '\0');
  }
}

TEST(ReviewStandInTest, TheDialogClosesAfterTheUsersTimeOrOnItsCloseButton) {
  struct Case {
    nlohmann::json seconds;  // null: the default
    double closesAfter;      // 0: only the close button closes it
  };
  // Zero turns the timed closing off, whereas -1 is rejected with a warning and gives the default
  // time.
  const Case cases[] = {{nullptr, ReviewSdk::DefaultUserCloseSeconds}, {2.0, 2.0}, {0, 0}, {-1, ReviewSdk::DefaultUserCloseSeconds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds.dump());
    ReviewRun run;
    if (!c.seconds.is_null()) run.loop.Config().Set(ReviewSdk::UserCloseSecondsKey, c.seconds);
    ReviewRequester::RequestReview();
    run.loop.Run(3);
    ASSERT_TRUE(ReviewSdk::Get().DialogVisible());
    // Measured after three frames, so the dialog may have been up slightly longer; the 0.05
    // tolerance below takes that in. The following loop stops after 30 seconds of loop time, which
    // is how the zero case ends with the dialog still open.
    const double shownAt = run.loop.GetTime().time;
    while (ReviewSdk::Get().DialogVisible() && run.loop.GetTime().time < shownAt + 30) run.loop.Tick();
    if (c.closesAfter > 0) {
      EXPECT_NEAR(run.loop.GetTime().time - shownAt, c.closesAfter, 0.05);
    } else {
      EXPECT_TRUE(ReviewSdk::Get().DialogVisible());
      ReviewSdk::Get().Close();
    }
    run.loop.Run(2);
    EXPECT_TRUE(run.log.Contains(engine::LogLevel::Info, "Review flow result -> ReviewFlowEnd"));
    EXPECT_EQ(run.log.Contains(engine::LogLevel::Warning, "review.userCloseSeconds must be a number of seconds >= 0"),
              c.seconds == -1);
  }
}

// With user closing time 0 the dialog stays until Close, so both requests are surely pending on
// it. One Close must then produce two result lines, after both tickets were logged.
TEST(ReviewStandInTest, RequestsUnderWayTogetherShareOneDialogAndEachEnds) {
  ReviewRun run(SettingList{{ReviewSdk::UserCloseSecondsKey, 0}});
  ReviewRequester::RequestReview();
  ReviewRequester::RequestReview();
  run.loop.Run(3);
  EXPECT_TRUE(ReviewSdk::Get().DialogVisible());
  ReviewSdk::Get().Close();
  run.loop.Run(2);
  EXPECT_EQ(ReviewLines(run.log), (std::vector<std::string>{"I Review flow info -> ReviewTicket#1",
                                                            "I Review flow info -> ReviewTicket#2",
                                                            "I Review flow result -> ReviewFlowEnd",
                                                            "I Review flow result -> ReviewFlowEnd"}));
}

TEST(ReviewStandInTest, AnUnknownOutcomeNameIsLoggedAndCountsAsNoError) {
  // The three values cover an unknown word, a number, which is not taken as an index, and a name
  // in the wrong case. All end in the warning and a normal ticket.
  for (const nlohmann::json& value : {nlohmann::json("Sometimes"), nlohmann::json(2), nlohmann::json("noerror")}) {
    SCOPED_TRACE(value.dump());
    ReviewRun run(SettingList{{ReviewSdk::RequestResultKey, value}});
    ReviewRequester::RequestReview();
    run.loop.Run(3);
    EXPECT_TRUE(run.log.Contains(engine::LogLevel::Warning, "Review stand-in setting review.requestResult has an unknown value"));
    EXPECT_TRUE(run.log.Contains(engine::LogLevel::Info, "Review flow info -> ReviewTicket#1"));
  }
  // Turning a code into its name and back must give the same code, since the settings carry
  // outcomes by name.
  for (auto code : {platform::ReviewError::NoError, platform::ReviewError::ErrorRequestingFlow,
                    platform::ReviewError::ErrorLaunchingFlow, platform::ReviewError::PlayStoreNotFound}) {
    EXPECT_EQ(platform::ParseReviewError(platform::ReviewErrorName(code)), code);
  }
}

}  // namespace

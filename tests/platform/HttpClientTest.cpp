/*
 * Runs HttpClient against a local HttpTestServer and compares outcome, status, error text,
 * progress, body and folder contents after transfers that succeed, fail, are abandoned or never
 * start. A request moves forward only while the test drives its client, by Wait for a whole
 * transfer or by PollUntil where the state in between matters. The server can hold, cut or
 * redirect a response, so those states are reached by byte count and not by timing. The listing of
 * the target folder is the recurring check: a download works under a temporary name there, and
 * that name must be gone at the end.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Log.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

namespace {

using platform::HttpClient;
using platform::HttpOutcome;
using platform::HttpRequest;
using testsupport::FolderEntries;
using testsupport::HttpTestResponse;
using testsupport::HttpTestServer;
using testsupport::PatternBytes;
using testsupport::ReadFile;
using testsupport::TempDir;

class HttpClientTest : public ::testing::Test {
 protected:
  // Polls as the main loop would, frame by frame, until `done` holds.
  void PollUntil(const std::function<bool()>& done) {
    // The deadline turns a stalled transfer into a failure after 30 seconds instead of a hang. A
    // failed ASSERT returns from this helper alone, so the calling test carries on with its next
    // line.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the first Poll, so a predicate that records values also sees
    // the state before any polling.
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "request never got there";
      client.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Members are built in this order and destroyed in reverse: the target path needs `temp` to
  // exist, and the client goes away before the folder and the server that its transfers use.
  HttpTestServer server;
  TempDir temp;
  HttpClient client;
  std::filesystem::path target = temp / "addons" / "mod.mcpack";
};

TEST_F(HttpClientTest, DownloadsIntoMemoryAndIntoFiles) {
  struct Case {
    const char* name;
    HttpTestResponse response;
  };
  const std::string body = PatternBytes(300 * 1024);
  HttpTestResponse plain;
  plain.body = body;
  HttpTestResponse chunked = plain;
  chunked.chunked = true;
  // 307200 bytes in pieces of 70000 do not divide evenly: four full pieces and a last one of
  // 27200.
  chunked.pieceSize = 70000;
  HttpTestResponse redirect;
  redirect.status = 302;
  redirect.headers = {{"Location", "/plain"}};
  // Left at its defaults, which is a 200 with no body. Its progress must still end at 1, although
  // there is no length to divide by.
  HttpTestResponse empty;
  const Case cases[] = {{"plain", plain}, {"chunked", chunked}, {"redirect", redirect}, {"empty", empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/plain", plain);
    server.Serve("/case", c.response);
    // An empty body is expected only from the empty 200 response. The redirect has an empty body
    // too, but its status is 302, so the body of /plain is expected once it has been followed.
    const std::string& expected = c.response.body.empty() && c.response.status == 200 ? c.response.body : body;

    HttpRequest inMemory = client.Get(server.Url("/case"));
    client.Wait(inMemory);
    EXPECT_EQ(inMemory.Outcome(), HttpOutcome::Success) << inMemory.ErrorText();
    EXPECT_EQ(inMemory.StatusCode(), 200);
    EXPECT_EQ(inMemory.Progress(), 1.0F);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing 300 KiB of pattern bytes.
    EXPECT_TRUE(inMemory.Body() == expected);

    // In the first case the addons folder does not exist yet and the download has to create it; in
    // the later cases the same call replaces the file from the round before.
    HttpRequest toFile = client.Download(server.Url("/case"), target);
    client.Wait(toFile);
    EXPECT_EQ(toFile.Outcome(), HttpOutcome::Success) << toFile.ErrorText();
    EXPECT_TRUE(toFile.Body().empty());
    EXPECT_TRUE(ReadFile(target) == expected);
    EXPECT_EQ(FolderEntries(target.parent_path()), std::vector<std::string>{"mod.mcpack"});
    // Both request handles are still alive here, so a finished request stops counting as active
    // without being released.
    EXPECT_EQ(client.ActiveCount(), 0U);
  }
}

TEST_F(HttpClientTest, ProgressRisesToOneAndNothingShowsUnderTheRealNameMeanwhile) {
  HttpTestResponse slow;
  slow.body = PatternBytes(64 * 1024);
  slow.pieceSize = 4096;
  // The server stops after 16 KiB of 64 KiB, which gives a steady state at exactly 16384 / 65536 =
  // 0.25.
  slow.holdAfter = 16 * 1024;
  server.Serve("/slow", slow);
  std::filesystem::create_directories(target.parent_path());
  temp.WriteFile("addons/mod.mcpack", "old copy");

  HttpRequest request = client.Download(server.Url("/slow"), target);
  std::vector<float> progress;
  // Progress is recorded before the byte count is checked, with no Poll in between, so the last
  // value pushed belongs to the state that ended the loop.
  PollUntil([&] {
    progress.push_back(request.Progress());
    return request.BytesReceived() >= slow.holdAfter;
  });
  EXPECT_FALSE(request.IsDone());
  EXPECT_FLOAT_EQ(request.Progress(), 0.25F);
  EXPECT_EQ(ReadFile(target), "old copy");
  std::vector<std::string> entries = FolderEntries(target.parent_path());
  // The two entries are the untouched old copy and the temporary file, which lies in the target's
  // own folder.
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_TRUE(entries[0].starts_with(".modbay-")) << entries[0];

  server.ReleaseHeld();
  PollUntil([&] {
    progress.push_back(request.Progress());
    return request.IsDone();
  });
  progress.push_back(request.Progress());
  // Equal neighbours are allowed, since many polls bring no new bytes; only a step backwards
  // fails.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.front(), 0.0F);
  EXPECT_EQ(progress.back(), 1.0F);
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.25F), progress.end());
  EXPECT_EQ(request.Outcome(), HttpOutcome::Success);
  EXPECT_TRUE(ReadFile(target) == slow.body);
  EXPECT_EQ(FolderEntries(target.parent_path()), std::vector<std::string>{"mod.mcpack"});
}

TEST_F(HttpClientTest, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
  struct Case {
    const char* name;
    HttpTestResponse response;
    bool refused;
    HttpOutcome outcome;
    // The status that had arrived before the failure: 0 when no connection was made, 200 when the
    // headers came but the body broke off.
    long status;
  };
  auto make = [](int status, std::string body) {
    HttpTestResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
  };
  HttpTestResponse cut = make(200, PatternBytes(64 * 1024));
  cut.cutAfter = 10000;
  // Copied from `cut`, so it also breaks off at 10000, which is inside the third piece of 4096
  // (8192 to 12288). Without a length in the headers, only the missing end of the chunks shows
  // that the body is incomplete.
  HttpTestResponse chunkedCut = cut;
  chunkedCut.chunked = true;
  chunkedCut.pieceSize = 4096;
  // The redirect itself is answered, so the status stays 302, but following it to a file address
  // must fail as a connection error.
  HttpTestResponse toLocalFile = make(302, "");
  toLocalFile.headers = {{"Location", "file:///etc/hostname"}};
  const Case cases[] = {
      {"not found", make(404, "missing page"), false, HttpOutcome::ProtocolError, 404},
      {"server error", make(500, "oops"), false, HttpOutcome::ProtocolError, 500},
      {"connection refused", {}, true, HttpOutcome::ConnectionError, 0},
      {"body cut off", cut, false, HttpOutcome::ConnectionError, 200},
      {"chunked body cut off", chunkedCut, false, HttpOutcome::ConnectionError, 200},
      {"redirect to a local file", toLocalFile, false, HttpOutcome::ConnectionError, 302},
  };
  for (const Case& c : cases) {
    for (bool inMemory : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inMemory ? " in memory" : " to file"));
      server.Serve("/case", c.response);
      // Written anew each round, so that a round which damaged the file cannot affect the next
      // one.
      temp.WriteFile("addons/mod.mcpack", "old copy");
      std::string url = c.refused ? server.RefusedUrl("/case") : server.Url("/case");
      HttpRequest request = inMemory ? client.Get(url) : client.Download(url, target);
      client.Wait(request);
      EXPECT_EQ(request.Outcome(), c.outcome);
      EXPECT_EQ(request.StatusCode(), c.status);
      EXPECT_FALSE(request.ErrorText().empty());
      // This holds for the 404 and 500 pages as well, even though their short bodies can arrive
      // whole: 1 is kept for success.
      EXPECT_LT(request.Progress(), 1.0F);
      if (c.status >= 400) {
        EXPECT_TRUE(request.Body().empty());
      }
      EXPECT_EQ(ReadFile(target), "old copy");
      EXPECT_EQ(FolderEntries(target.parent_path()), std::vector<std::string>{"mod.mcpack"});
    }
  }
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  // The file really exists, so a client that accepted file addresses would return its text and
  // fail the checks below.
  temp.WriteFile("secret.txt", "local secret");
  for (std::string url : {"file://" + (temp / "secret.txt").string(), std::string("ftp://127.0.0.1/x"),
                          std::string("not a url")}) {
    HttpRequest request = client.Get(url);
    client.Wait(request);
    EXPECT_EQ(request.Outcome(), HttpOutcome::ConnectionError) << url;
    EXPECT_TRUE(request.Body().empty()) << url;
  }
}

TEST_F(HttpClientTest, FileErrorsAreReportedAndCleanedUp) {
  server.Serve("/big", 200, PatternBytes(3 << 20));

  // The target's folder cannot be made: a file stands in the way.
  temp.WriteFile("blocker", "x");
  HttpRequest blocked = client.Download(server.Url("/big"), temp / "blocker" / "mod.mcpack");
  // There is no Wait or Poll before this check: the folder error has to end the request inside
  // Download itself.
  EXPECT_TRUE(blocked.IsDone());
  EXPECT_EQ(blocked.Outcome(), HttpOutcome::FileError);
  EXPECT_FALSE(blocked.ErrorText().empty());

  // The disk fills up mid-body (a file size limit makes write() fail with EFBIG).
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, to 1 MiB against a body of 3 MiB. The hard limit stays, which
  // lets the saved value be put back later.
  small.rlim_cur = 1 << 20;
  // By default SIGXFSZ kills the process, so it must be ignored before the limit applies and
  // restored only after the limit is lifted. The limit covers the whole process, hence the short
  // span.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  HttpRequest full = client.Download(server.Url("/big"), target);
  client.Wait(full);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(full.Outcome(), HttpOutcome::FileError);
  EXPECT_FALSE(full.ErrorText().empty());
  EXPECT_TRUE(FolderEntries(target.parent_path()).empty());
}

TEST_F(HttpClientTest, ReleasingOrShuttingDownMidTransferRemovesTheTemporaryFile) {
  HttpTestResponse held;
  held.body = PatternBytes(64 * 1024);
  held.holdAfter = 1024;
  server.Serve("/held", held);
  {
    // The handle leaves its scope while the server still holds the body; the Poll after the block
    // is where the client must have dropped the transfer and its file.
    HttpRequest request = client.Download(server.Url("/held"), target);
    PollUntil([&] { return request.BytesReceived() > 0; });
    EXPECT_EQ(FolderEntries(target.parent_path()).size(), 1U);
  }
  client.Poll();
  EXPECT_EQ(client.ActiveCount(), 0U);
  EXPECT_TRUE(FolderEntries(target.parent_path()).empty());

  // Declared outside the block so that it outlives its client: the outcome must remain readable
  // after the client's destructor has ended the transfer.
  HttpRequest survivor;
  {
    HttpClient shortLived;
    survivor = shortLived.Download(server.Url("/held"), target);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (survivor.BytesReceived() == 0 && std::chrono::steady_clock::now() < giveUp) shortLived.Poll();
  }
  EXPECT_EQ(survivor.Outcome(), HttpOutcome::ConnectionError);
  EXPECT_TRUE(FolderEntries(target.parent_path()).empty());
  server.ReleaseHeld();
}

// libcurl is opened with the first request; where it cannot be, every request ends at once with a
// message that names the library and its package, and a download writes nothing, not even its folder.
TEST_F(HttpClientTest, WithoutTheLibraryRequestsFailClearlyAndWriteNothing) {
  server.Serve("/plain", 200, "body");
  // Construction succeeds even with a library name that cannot be loaded; the failure belongs to
  // the requests.
  HttpClient missing("libcurl-not-installed.so.4");
  temp.WriteFile("kept/mod.mcpack", "old copy");
  struct Case {
    const char* name;
    std::function<HttpRequest()> start;
  };
  const Case cases[] = {
      {"get", [&] { return missing.Get(server.Url("/plain")); }},
      {"download", [&] { return missing.Download(server.Url("/plain"), target); }},
      {"download over a file", [&] { return missing.Download(server.Url("/plain"), temp / "kept" / "mod.mcpack"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = c.start();
    // Wait and Poll must both cope with a request that was already finished when it was returned.
    missing.Wait(request);
    missing.Poll();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Outcome(), HttpOutcome::ConnectionError);
    EXPECT_NE(request.ErrorText().find("libcurl-not-installed.so.4 cannot be loaded"), std::string::npos) << request.ErrorText();
    EXPECT_NE(request.ErrorText().find("libcurl4"), std::string::npos) << request.ErrorText();
    EXPECT_EQ(missing.ActiveCount(), 0U);
  }
  // The absence of "addons" shows that the second case did not even create the target's folder.
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"kept"});
  EXPECT_EQ(ReadFile(temp / "kept" / "mod.mcpack"), "old copy");
  // The library the program uses is there, and the same server answers it.
  HttpRequest real = client.Get(server.Url("/plain"));
  // The fixture's own client still works, so a failed load in one client does not spoil another.
  client.Wait(real);
  EXPECT_EQ(real.Outcome(), HttpOutcome::Success) << real.ErrorText();
}

}  // namespace

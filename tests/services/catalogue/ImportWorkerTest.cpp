// The window's import worker over real files and a real game folder: every file gets its own
// result whatever happens to the others, and a cancel stops the batch with nothing half-written.
#include "services/catalogue/ImportWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using app::FileImportResult;
using app::ImportWorker;

const std::filesystem::path Fixtures = std::filesystem::path(MODBAY_SOURCE_DIR) / "tests/flows/fixtures";

// A search that may match only at position 0 is a prefix test, so a pack that merely has the
// marker later in its name does not count. Only the direct children of the three pack folders are
// looked at.
bool AnyTemporaryFolder(const std::filesystem::path& game) {
  for (const char* packs : {"behavior_packs", "resource_packs", "skin_packs"}) {
    for (const std::string& name : testsupport::FolderEntries(game / packs)) {
      if (name.rfind(".modbay-import-", 0) == 0) return true;
    }
  }
  return false;
}

// Takes the batch by value, so the caller can still use its own copy afterwards. The wait is an
// EXPECT and not an ASSERT because a function that returns a value cannot use ASSERT; after a
// timeout the results are still read and the test fails.
std::vector<FileImportResult> RunToEnd(ImportWorker::Batch batch) {
  ImportWorker worker(std::move(batch));
  EXPECT_TRUE(worker.WaitDone(std::chrono::seconds(60)));
  return worker.TakeResults();
}

TEST(ImportWorkerTest, EachFileGetsItsOwnResultAndARefusalStopsOnlyThatFile) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "com.mojang";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(temp / "folder.mcpack");
  struct Case {
    std::filesystem::path file;
    bool imported;
    const char* messageKey;  // for a refusal
  };
  // The two good packs stand first and last with the refusals between them, so the last import
  // shows that no earlier refusal ended the batch. A null key means that the exact reason is left
  // open and only the "import_" prefix is checked.
  const std::vector<Case> cases = {
      {Fixtures / "TinyPack.mcpack", true, ""},
      {temp.WriteFile("notes.mcpack", "not a zip"), false, "import_not_addon"},
      {temp / "missing.mcpack", false, nullptr},
      {Fixtures / "Truncated.mcaddon", false, "import_damaged"},
      {temp / "folder.mcpack", false, nullptr},
      {Fixtures / "TinyColours.mcpack", true, ""},
  };
  ImportWorker::Batch batch;
  for (const Case& c : cases) batch.files.push_back(c.file);
  batch.gameFolder = game;
  std::vector<FileImportResult> results = RunToEnd(batch);
  // The loop pairs results with cases by index, so a wrong count has to end the test here.
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].file.filename().string());
    EXPECT_EQ(results[i].file, cases[i].file);
    EXPECT_EQ(results[i].Imported(), cases[i].imported) << results[i].detail;
    if (cases[i].imported) continue;
    // A refusal says why in words of its own, and names the file in the log.
    EXPECT_TRUE(results[i].failure.has_value());
    EXPECT_EQ(results[i].messageKey.rfind("import_", 0), 0u) << results[i].messageKey;
    if (cases[i].messageKey) {
      EXPECT_EQ(results[i].messageKey, cases[i].messageKey);
    }
    EXPECT_NE(results[i].detail.find(cases[i].file.filename().string()), std::string::npos) << results[i].detail;
  }
  // Indices 0 and 5 are the two good packs. The reports are dereferenced next, so a missing one
  // must stop the test.
  ASSERT_TRUE(results[0].report && results[5].report);
  EXPECT_EQ(results[0].report->packs.at(0).manifest.name, "Tiny Flow Pack");
  EXPECT_EQ(results[5].report->packs.at(0).manifest.name, "Tiny Flow Colours");
  // The installed folder is named after the manifest and not the archive: TinyPack.mcpack ends up
  // in "Tiny Flow Pack".
  EXPECT_TRUE(std::filesystem::is_regular_file(game / "behavior_packs/Tiny Flow Pack/functions/tiny/hello.mcfunction"));
  EXPECT_TRUE(std::filesystem::is_regular_file(game / "resource_packs/Tiny Flow Colours/manifest.json"));
  EXPECT_FALSE(AnyTemporaryFolder(game));

  // Without a game folder nothing is tried, and every file says so.
  ImportWorker::Batch nowhere;
  nowhere.files = {Fixtures / "TinyPack.mcpack", Fixtures / "TinyColours.mcpack"};
  for (const FileImportResult& result : RunToEnd(nowhere)) {
    EXPECT_EQ(result.failure, platform::ImportFailure::NoGameFolder);
    EXPECT_EQ(result.messageKey, "import_no_game_folder");
  }
}

TEST(ImportWorkerTest, ACancelStopsTheBatchAndLeavesNoUnfinishedPack) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "com.mojang";
  std::filesystem::create_directories(game);
  std::string content = testsupport::PatternBytes(64 * 1024);
  // With the 128 parts of 64 KiB added below, the pack unpacks to about 8 MiB, and 40 rounds of it
  // to about 320 MiB. That keeps the worker busy long enough for the cancel to land in the middle
  // of the batch.
  std::vector<fixtures::ZipEntry> entries = {
      {"manifest.json",
       R"({"format_version": 2, "header": {"name": "Big Pack", "uuid": "0d3c9b52-8a41-4e7f-b2c6-91e5a7f3d024", "version": [1, 0, 0]},
           "modules": [{"type": "data", "uuid": "6f2a8e14-c3b7-4d95-a1e0-2b7c9d4f8e63", "version": [1, 0, 0]}]})"}};
  for (int i = 0; i < 128; ++i) {
    fixtures::ZipEntry entry{"functions/part" + std::to_string(i) + ".mcfunction", ""};
    entry.borrowed = content;
    entries.push_back(entry);
  }
  fixtures::WriteZip(temp / "Big.mcpack", entries);

  ImportWorker::Batch batch;
  // The same pack 40 times, so each later round imports over the folder that the first one made.
  batch.files.assign(40, temp / "Big.mcpack");
  batch.gameFolder = game;
  // Atomic because the worker's thread may raise it, and declared before the worker because the
  // callback holds a reference to it.
  std::atomic<int> finished{0};
  auto owned = std::make_unique<ImportWorker>(batch, [&finished] { ++finished; });
  // Valid only until owned.reset() below, which is why the results are taken before that.
  ImportWorker& worker = *owned;
  // Once the first round is in and the next one under way, the user cancels.
  for (int wait = 0; wait < 6000 && worker.CurrentProgress().fileIndex < 1 && !worker.Done(); ++wait) {
    // 6000 waits of 10 ms give up after about a minute; a batch that ends early also leaves the
    // loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ImportWorker::Progress progress = worker.CurrentProgress();
  EXPECT_EQ(progress.fileCount, 40u);
  EXPECT_EQ(progress.file, temp / "Big.mcpack");
  worker.Cancel();
  ASSERT_TRUE(worker.WaitDone(std::chrono::seconds(30)));
  std::vector<FileImportResult> results = worker.TakeResults();
  // The end is told once, after the last result (the thread is done once the worker is gone).
  owned.reset();
  EXPECT_EQ(finished.load(), 1);
  // Files that the cancel kept from starting still get a result, so the count stays at 40.
  ASSERT_EQ(results.size(), 40u);
  EXPECT_TRUE(results.front().Imported()) << results.front().detail;
  EXPECT_TRUE(results.back().Cancelled()) << results.back().detail;
  EXPECT_EQ(results.back().messageKey, "import_cancelled");
  // Each file is imported whole or not at all.
  std::size_t cancelled = 0;
  for (const FileImportResult& result : results) {
    EXPECT_TRUE(result.Imported() || result.Cancelled()) << result.detail;
    cancelled += result.Cancelled() ? 1 : 0;
  }
  EXPECT_GT(cancelled, 0u);
  EXPECT_FALSE(AnyTemporaryFolder(game));
  // A round cancelled while replacing the pack must leave the earlier import complete, with all
  // 128 parts.
  EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs/Big Pack/functions").size(), 128u);
}

}  // namespace

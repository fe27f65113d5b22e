// What reaches the disk and in which order, watched through the file-system call seam: the data is
// synced before anything takes its real name, the folders after; a failed exchange fails the
// import and undoes what was done; an entry that yields more than it claims is cut at its claim;
// a cancelled import leaves nothing. Also the uuid rules and the lock, which decide what may be
// written at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/AtomicFileWriter.h"
#include "platform/FileSystemCalls.h"
#include "platform/GameFolderLock.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using fixtures::Manifest;
using platform::GameImporter;
using platform::ImportedPack;
using platform::ImportError;
using platform::ImportFailure;
using platform::fscalls::Call;

// Records every call but writes (those are summed), with the path of a descriptor's file.
class Recorder : public platform::fscalls::Observer {
 public:
  // The path is taken when the call is made, because a later rename would change what the
  // descriptor's link shows.
  struct Record {
    Call call;
    std::string path;  // the descriptor's file, or the rename's source
    std::string to;
  };
  // There is one observer for the whole process, and the destructor clears it without restoring an
  // earlier one, so two recorders must not overlap.
  Recorder() { platform::fscalls::SetObserver(this); }
  ~Recorder() override { platform::fscalls::SetObserver(nullptr); }

  // Runs ahead of the real call. Returning 0 lets the call go on, and another value is the errno
  // it fails with, so a call made to fail is recorded too.
  int Before(Call call, int fd, const char* from, const char* to, std::size_t size) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Writes leave here before `fail` is looked at, so setting `fail` to Call::Write has no
    // effect.
    if (call == Call::Write) {
      written += size;
      // Writes are counted only while a trigger is set, and the equality makes it fire once: with
      // 100, the hundredth write sets the flag and is itself still carried out. `cancel` must be
      // set whenever the trigger is.
      if (cancelAfterWrites && ++writes == *cancelAfterWrites) cancel->store(true);
      return 0;
    }
    std::string path = from ? from : PathOf(fd);
    records.push_back({call, path, to ? to : ""});
    return fail && *fail == call ? failWith : 0;
  }

  // Returns a copy made under the lock, so callers can walk it while further calls are being
  // recorded.
  std::vector<Record> Records() const {
    std::lock_guard<std::mutex> lock(mutex);
    return records;
  }
  // The index of the first (or last) record of these calls, -1 for none.
  long Find(std::initializer_list<Call> calls, bool last = false) const {
    std::vector<Record> all = Records();
    long found = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (Call call : calls) {
        // Without `last` the first match sticks; with it each later match overwrites the index.
        // For Syncfs, RenameNoReplace, Fsync, RenameExchange, a search for the renames gives 1, or
        // 3 with `last`.
        if (all[i].call == call && (found < 0 || last)) found = static_cast<long>(i);
      }
    }
    return found;
  }

  // Every call of this kind fails while it is set, not just the first.
  std::optional<Call> fail;
  int failWith = EIO;
  // Sums the sizes asked for, before it is known how much each write really stored.
  std::uint64_t written = 0;
  // Sets `cancel` at that write, as a window closing during the import would.
  std::optional<std::size_t> cancelAfterWrites;
  // Not owned; the flag has to outlive the recorder's use of it.
  std::atomic<bool>* cancel = nullptr;
  std::size_t writes = 0;

 private:
  // Asks Linux's /proc for the file behind an open descriptor. A descriptor that cannot be
  // resolved gives an empty path instead of an exception.
  static std::string PathOf(int fd) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
  }
  // Mutable because the const readers lock it as well.
  mutable std::mutex mutex;
  std::vector<Record> records;
};

// The two calls by which an import gives a pack its real name: the first for a name that must be
// free, the second to swap with an installed folder. Plain Rename is not among them.
constexpr std::initializer_list<Call> Renames = {Call::RenameNoReplace, Call::RenameExchange};

TEST(ImportDurabilityTest, TheDataIsSyncedBeforeTheFirstRenameAndTheFoldersAfterTheLast) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "game";
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  // Both rounds use the same game folder, so the packs added by the first are what the second
  // replaces.
  for (const char* round : {"new packs", "replaced packs"}) {
    SCOPED_TRACE(round);
    Recorder recorder;
    platform::ImportReport report = GameImporter(game).Import(temp / "t.mcaddon");
    const auto records = recorder.Records();
    const long sync = recorder.Find({Call::Syncfs});
    const long firstRename = recorder.Find(Renames);
    const long lastRename = recorder.Find(Renames, true);
    // These have to be assertions: an index of -1 would become a huge position once cast to an
    // unsigned type below.
    ASSERT_GE(sync, 0) << "no syncfs";
    ASSERT_GE(firstRename, 0);
    EXPECT_LT(sync, firstRename);
    EXPECT_EQ(recorder.Find({Call::Syncfs}, true), sync) << "one syncfs for the whole import";
    // syncfs flushes the whole file system that holds the descriptor's file, so one call on the
    // game folder covers the data of both packs.
    EXPECT_EQ(records[static_cast<std::size_t>(sync)].path, game.string());
    // After the last rename, each packs folder that changed is synced.
    for (const char* folder : {"behavior_packs", "resource_packs"}) {
      bool synced = false;
      // Starts just past the last rename, since a folder sync before it would not make that rename
      // durable.
      for (std::size_t i = static_cast<std::size_t>(lastRename) + 1; i < records.size(); ++i) {
        synced = synced || (records[i].call == Call::Fsync && records[i].path == (game / folder).string());
      }
      EXPECT_TRUE(synced) << folder;
    }
    EXPECT_EQ(recorder.Find({Call::RenameExchange}) >= 0, std::string(round) == "replaced packs");
    EXPECT_EQ(report.packs.size(), 2u);
  }
}

TEST(ImportDurabilityTest, TheAtomicWriterSyncsItsDataBeforeItsRename) {
  testsupport::TempDir temp;
  for (auto sync : {platform::AtomicFileWriter::Sync::BeforeRename, platform::AtomicFileWriter::Sync::None}) {
    for (bool onlyNew : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(sync)) + (onlyNew ? " CommitNew" : " Commit"));
      // Each of the four combinations gets its own name, because CommitNew needs a target that
      // does not exist yet.
      const std::filesystem::path target = temp / ("saved-" + std::to_string(static_cast<int>(sync)) + (onlyNew ? "n" : "c"));
      Recorder recorder;
      platform::AtomicFileWriter writer(temp.Path(), sync);
      writer.Write("content", 7);
      // Read before the commit, while the data is still under this name; it is the path the
      // recorder sees at the sync.
      const std::string temporary = writer.TemporaryPath().string();
      if (onlyNew) {
        ASSERT_TRUE(writer.CommitNew(target));
      } else {
        writer.Commit(target);
      }
      const long flushed = recorder.Find({Call::Fdatasync});
      // Either kind of rename is accepted, as the two commit methods differ in whether an existing
      // target may be replaced.
      const long renamed = recorder.Find({Call::Rename, Call::RenameNoReplace});
      ASSERT_GE(renamed, 0);
      if (sync == platform::AtomicFileWriter::Sync::BeforeRename) {
        ASSERT_GE(flushed, 0) << "no fdatasync";
        EXPECT_LT(flushed, renamed);
        EXPECT_EQ(recorder.Records()[static_cast<std::size_t>(flushed)].path, temporary);
      } else {
        // Sync::None must skip the flush entirely, not merely delay it until after the rename.
        EXPECT_EQ(flushed, -1);
      }
      EXPECT_EQ(testsupport::ReadFile(target), "content");
    }
  }
}

TEST(ImportDurabilityTest, AFailedExchangeFailsTheImportAndUndoesTheOtherPacks) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "game";
  // The resource pack is installed, the behaviour pack is new.
  temp.WriteFile("game/resource_packs/Installed RP/manifest.json",
                 Manifest("Test Resources", fixtures::ResourceUuid, "resources", "[0, 9, 0]"));
  // A file that is not in the package marks the installed version, so finding it later proves that
  // the folder is still the old one.
  temp.WriteFile("game/resource_packs/Installed RP/old.txt", "old");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  Recorder recorder;
  recorder.fail = Call::RenameExchange;
  recorder.failWith = EINVAL;  // a file system that cannot exchange
  try {
    GameImporter(game).Import(temp / "t.mcaddon");
    // Reached only if Import returns normally; without it a missing exception would go unnoticed.
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::NotWritable) << error.what();
    EXPECT_NE(std::string(error.what()).find("cannot replace"), std::string::npos) << error.what();
  }
  // Never a second folder beside the installed one, and the pack renamed before is gone again.
  EXPECT_EQ(testsupport::FolderEntries(game / "resource_packs"), std::vector<std::string>{"Installed RP"});
  EXPECT_EQ(testsupport::ReadFile(game / "resource_packs/Installed RP/old.txt"), "old");
  // The listing would also show a leftover temporary folder, so this covers the cleanup as well as
  // the undo.
  EXPECT_TRUE(testsupport::FolderEntries(game / "behavior_packs").empty());
}

TEST(ImportDurabilityTest, AnEntryThatYieldsMoreThanItClaimsIsCutAtItsClaim) {
  testsupport::TempDir temp;
  const std::string manifest = Manifest("Claims", fixtures::BehaviorUuid, "data");
  // The second entry holds 3 MiB but declares only 1000 bytes.
  temp.WriteFile("c.mcpack", fixtures::RawZip({{"manifest.json", manifest}, {"big.bin", testsupport::PatternBytes(3 << 20), true, false, 1000}}));
  Recorder recorder;
  try {
    GameImporter(temp / "game").Import(temp / "c.mcpack");
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::Damaged);
    EXPECT_NE(std::string(error.what()).find("\"big.bin\" is larger than it says"), std::string::npos) << error.what();
  }
  // The limit must act while unpacking: checking the size after writing would put up to 3145728
  // bytes on disk, against the manifest plus 1000 allowed here.
  EXPECT_LE(recorder.written, manifest.size() + 1000);
  EXPECT_TRUE(testsupport::FolderEntries(temp / "game/behavior_packs").empty());
}

TEST(ImportDurabilityTest, ACancelledImportStopsAndLeavesNothing) {
  testsupport::TempDir temp;
  const fixtures::LargeAddon addon(3000, 2, 1 << 20);
  fixtures::WriteZip(temp / "l.mcaddon", addon.entries);
  std::atomic<bool> cancel{false};
  platform::ImportOptions options;
  options.cancel = &cancel;
  Recorder recorder;
  recorder.cancel = &cancel;
  // Sets the flag in the middle of unpacking, so there is already written data to clean up.
  recorder.cancelAfterWrites = 100;
  try {
    GameImporter(temp / "game").Import(temp / "l.mcaddon", options);
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::Cancelled) << error.what();
  }
  // No rename was even attempted, so the cancel took effect before a pack got its real name.
  EXPECT_EQ(recorder.Find(Renames), -1);
  for (const char* folder : {"behavior_packs", "resource_packs"}) EXPECT_TRUE(testsupport::FolderEntries(temp / "game" / folder).empty());

  // Not cancelled: the last report says everything is done.
  cancel = false;
  recorder.cancelAfterWrites.reset();
  platform::ImportProgress last;
  // Each report overwrites the one before, so after the import only the final one is left to
  // check.
  options.progress = [&](const platform::ImportProgress& progress) { last = progress; };
  GameImporter(temp / "game").Import(temp / "l.mcaddon", options);
  EXPECT_EQ(last.filesDone, last.filesTotal);
  EXPECT_EQ(last.filesTotal, addon.entries.size());
  EXPECT_EQ(last.bytesDone, last.bytesTotal);
}

TEST(ImportDurabilityTest, AnotherHolderOfTheLockMakesTheImportBusyOrCancelled) {
  testsupport::TempDir temp;
  std::filesystem::create_directories(temp / "game");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  // Stays locked until the test ends, so both imports below run into it.
  platform::GameFolderLock held(temp / "game");
  // flock is per open file: a second open in this process waits as another process would.
  platform::ImportOptions options;
  // A short wait that runs out gives Busy.
  options.lockWait = std::chrono::milliseconds(50);
  try {
    GameImporter(temp / "game").Import(temp / "t.mcaddon", options);
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::Busy) << error.what();
  }
  // Set before the import starts. With 30 seconds of lock wait allowed, the result must be
  // Cancelled, which shows that the flag is heeded while the lock is taken.
  std::atomic<bool> cancel{true};
  options.cancel = &cancel;
  options.lockWait = std::chrono::seconds(30);
  try {
    GameImporter(temp / "game").Import(temp / "t.mcaddon", options);
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::Cancelled) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "game/behavior_packs/Test Behaviour"));
}

TEST(ImportDurabilityTest, AUuidOfAnotherPackIsRefusedUnlessForced) {
  struct Case {
    const char* label;
    std::string installedFolder;  // relative to the game folder
    std::string installedManifest;
    bool force;
    ImportedPack::Outcome behaviour;  // what becomes of the package's behaviour pack
    // Full listings expected afterwards, so an extra or a missing folder fails the case.
    std::vector<std::string> behaviourFolders, resourceFolders;
  };
  const std::string bp = fixtures::BehaviorUuid;
  // Each case installs one pack with the behaviour pack's uuid and then imports the same two-pack
  // addon. A replacement of the same kind keeps the installed folder name, "Mine" or "Foreign".
  // Forced over another kind, the old folder leaves resource_packs and the new pack appears in
  // behavior_packs under its own name.
  const std::vector<Case> cases = {
      {"the same pack under a similar name", "behavior_packs/Mine", Manifest("Test Behaviour BP", bp, "data", "[0, 1, 0]"),
       false, ImportedPack::Outcome::Replaced, {"Mine"}, {"Test Resources"}},
      {"a resource pack with the behaviour pack's uuid", "resource_packs/Foreign", Manifest("Foreign", bp, "resources"),
       false, ImportedPack::Outcome::Refused, {}, {"Foreign", "Test Resources"}},
      {"a completely different name", "behavior_packs/Foreign", Manifest("Shiny Swords", bp, "data", "[9, 0, 0]"), false,
       ImportedPack::Outcome::Refused, {"Foreign"}, {"Test Resources"}},
      {"forced over another name", "behavior_packs/Foreign", Manifest("Shiny Swords", bp, "data", "[0, 1, 0]"), true,
       ImportedPack::Outcome::Replaced, {"Foreign"}, {"Test Resources"}},
      {"forced over another kind", "resource_packs/Foreign", Manifest("Foreign", bp, "resources"), true,
       ImportedPack::Outcome::Replaced, {"Test Behaviour"}, {"Test Resources"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir temp;
    const std::filesystem::path game = temp / "game";
    temp.WriteFile("game/" + c.installedFolder + "/manifest.json", c.installedManifest);
    fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
    platform::ImportOptions options;
    options.force = c.force;
    platform::ImportReport report = GameImporter(game).Import(temp / "t.mcaddon", options);
    ASSERT_EQ(report.packs.size(), 2u);
    EXPECT_EQ(report.packs[0].outcome, c.behaviour);
    // The resource pack is added in every case: refusing one pack of a package does not hold back
    // the other.
    EXPECT_EQ(report.packs[1].outcome, ImportedPack::Outcome::Added);
    if (c.behaviour == ImportedPack::Outcome::Refused) {
      EXPECT_EQ(report.packs[0].refusal, ImportFailure::UuidConflict);
      EXPECT_NE(report.packs[0].reason.find("Test Behaviour"), std::string::npos) << report.packs[0].reason;
      const std::string& reason = report.packs[0].reason;
      // The reason has to name the installed pack too; which of the two names applies depends on
      // the case.
      EXPECT_TRUE(reason.find("\"Foreign\"") != std::string::npos || reason.find("\"Shiny Swords\"") != std::string::npos)
          << reason;
      EXPECT_FALSE(report.AllImported());
      EXPECT_TRUE(report.AnyRefused());
    }
    EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs"), c.behaviourFolders);
    EXPECT_EQ(testsupport::FolderEntries(game / "resource_packs"), c.resourceFolders);
    // One folder per uuid, whatever happened.
    std::map<std::string, int> folders;
    // Asks for the packs of both kinds together, so one uuid present in both folders would be
    // counted twice.
    for (const platform::InstalledPack& pack : GameImporter(game).InstalledPacks()) ++folders[pack.manifest.uuid];
    for (const auto& [uuid, count] : folders) EXPECT_EQ(count, 1) << uuid;
  }
}

}  // namespace

namespace {

TEST(ImportDurabilityTest, AReplacedVersionGoesToItsKeeperOnceTheNewOneIsInPlace) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "game";
  temp.WriteFile("game/behavior_packs/Mine/manifest.json", Manifest("Test Behaviour", fixtures::BehaviorUuid, "data", "[0, 5, 0]"));
  temp.WriteFile("game/behavior_packs/Mine/old.txt", "old");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  GameImporter importer(game);
  std::vector<std::string> kept;
  // The callback runs inside Import, on the old version's folder and manifest; `original` is the
  // place where that version was installed.
  importer.KeepReplacedPacks([&](const std::filesystem::path& oldFolder, const std::filesystem::path& original,
                                 const platform::PackManifest& manifest) {
    // The new version is already in place when the old one is handed over.
    EXPECT_EQ(GameImporter(game).InstalledPacks(platform::PackType::Behavior).at(0).manifest.version.ToString(), "1.0.0");
    // After the swap the old version sits under a temporary name, so the name worth keeping comes
    // from `original`.
    EXPECT_TRUE(GameImporter::IsTemporaryName(oldFolder.filename().string())) << oldFolder;
    // Moving the folder away is how the keeper takes it over, and the import must accept that it
    // is gone when the callback returns.
    std::filesystem::rename(oldFolder, temp / "kept");
    kept.push_back(original.filename().string() + " " + manifest.version.ToString());
  });
  importer.Import(temp / "t.mcaddon");
  // One entry only: the addon's resource pack was not installed before, so it has no old version
  // to hand over. The version is the replaced 0.5.0, not the new 1.0.0.
  EXPECT_EQ(kept, std::vector<std::string>{"Mine 0.5.0"});
  EXPECT_EQ(testsupport::ReadFile(temp / "kept/old.txt"), "old");
  EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs"), std::vector<std::string>{"Mine"});
}

}  // namespace

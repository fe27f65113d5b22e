// Edges of the import: archives with data descriptors, each limit exactly met and passed by one,
// folder modes under any umask, a named pipe among the installed packs, limit settings out of
// range, a stop asked for while a package is read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "engine/Log.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using fixtures::Manifest;
using platform::GameImporter;
using platform::ImportedPack;
using platform::ImportError;
using platform::ImportFailure;
using platform::PackageLimits;

}  // namespace

namespace {

// Layouts that libzip does not write, as real packers do.
TEST(ImportEdgesTest, ArchivesWithDataDescriptorsAndExactlyTheLimits) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "game";
  PackageLimits limits;
  // The archive below has three entries with its manifest, so a check that refused a count equal
  // to the limit would fail here.
  limits.maxEntries = 3;
  GameImporter importer(game, limits);

  // Sizes after the data, a CRC and compressed size of 0 in the local header.
  std::string manifest = Manifest("Descriptor", fixtures::BehaviorUuid, "data");
  // Exactly the manifest cap: still a manifest.
  manifest += std::string(platform::AddonPackage::MaxManifestBytes - manifest.size(), ' ');
  // The third entry is stored rather than deflated, with a compressed size of 0 in its local
  // header. A reader that went by that header would take it as empty; the central directory holds
  // the real sizes.
  temp.WriteFile("descriptor.mcpack",
                 fixtures::RawZip({{"manifest.json", manifest, true, true},
                                   {"functions/a.mcfunction", "say a\n", true, true},
                                   {"stored.txt", "stored", false, true}}));  // exactly maxEntries
  platform::ImportReport report = importer.Import(temp / "descriptor.mcpack");
  ASSERT_EQ(report.packs.size(), 1u);
  EXPECT_EQ(testsupport::ReadFile(game / "behavior_packs/Descriptor/functions/a.mcfunction"), "say a\n");
  EXPECT_EQ(testsupport::ReadFile(game / "behavior_packs/Descriptor/stored.txt"), "stored");
  // An installed manifest exactly at the cap is read too: the same pack again replaces it.
  EXPECT_EQ(importer.Import(temp / "descriptor.mcpack").packs[0].outcome, ImportedPack::Outcome::Replaced);
  // One byte more is not a manifest, in a package or installed.
  temp.WriteFile("game/behavior_packs/Over/manifest.json", manifest + " ");
  {
    // The block confines the captured log to this scan. Over is one byte past the cap, so the scan
    // leaves it out and still returns Descriptor: an oversized installed manifest costs a warning,
    // not the whole list.
    engine::LogCapture log;
    EXPECT_EQ(importer.InstalledPacks(platform::PackType::Behavior).size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "larger than 1048576 bytes"));
  }
  temp.WriteFile("over.mcpack", fixtures::RawZip({{"manifest.json", manifest + " "}}));
  try {
    importer.Import(temp / "over.mcpack");
    // Reached just when Import returns. ADD_FAILURE records the failure without throwing, so the
    // handler below does not see it.
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::TooLarge);
    EXPECT_NE(std::string(error.what()).find("larger than 1048576 bytes"), std::string::npos) << error.what();
  }

  // Exactly the byte limit is accepted, one more is not.
  for (std::uint64_t extra : {0, 1}) {
    SCOPED_TRACE(extra);
    // A new folder for each round, so the second does not find the pack installed by the first.
    testsupport::TempDir other;
    PackageLimits bytes;
    const std::string small = Manifest("Bytes", fixtures::BehaviorUuid, "data");
    const std::string data = testsupport::PatternBytes(1000);
    // The manifest counts towards the limit as well as the data. With extra 0 the limit equals
    // both sizes together; with extra 1 it is small.size() + 999, and the package is one byte
    // over.
    bytes.maxUnpackedBytes = small.size() + data.size() - extra;
    other.WriteFile("b.mcpack", fixtures::RawZip({{"manifest.json", small}, {"data.bin", data}}));
    try {
      GameImporter(other / "game", bytes).Import(other / "b.mcpack");
      // One body serves both rounds: returning from Import is right for extra 0, throwing for
      // extra 1.
      EXPECT_EQ(extra, 0u);
    } catch (const ImportError& error) {
      EXPECT_EQ(extra, 1u) << error.what();
      EXPECT_EQ(error.Failure(), ImportFailure::TooLarge);
    }
  }
}

TEST(ImportEdgesTest, PackFoldersAreReadableByEveryoneWhateverTheUmask) {
  testsupport::TempDir temp;
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  // A umask of 077 strips the group and other bits from new folders: one asked for as 0755 comes
  // out as 0700. The importer therefore can't rely on the mode it passes at creation. The umask
  // belongs to the whole process, so it is put back before the checks.
  mode_t old = ::umask(077);
  platform::ImportReport report = GameImporter(temp / "game").Import(temp / "t.mcaddon");
  ::umask(old);
  for (const ImportedPack& pack : report.packs) {
    struct stat status {};
    ASSERT_EQ(::stat(pack.destination.c_str(), &status), 0);
    // The mask 07777 drops the file type but keeps setuid, setgid and sticky, so a folder with one
    // of those set fails too.
    EXPECT_EQ(status.st_mode & 07777, 0755u) << pack.destination;
  }
}

TEST(ImportEdgesTest, ANamedPipeForAnInstalledManifestIsSkippedWithoutWaiting) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "game";
  std::filesystem::create_directories(game / "behavior_packs/Piped");
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here. A scan that opened this manifest like an ordinary file would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((game / "behavior_packs/Piped/manifest.json").c_str(), 0644), 0);
  engine::LogCapture log;
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  // Import scans the installed packs too, which is how it meets the pipe. The log capture has to
  // exist before this call to hold the warning.
  platform::ImportReport report = GameImporter(game).Import(temp / "t.mcaddon");
  EXPECT_EQ(report.packs.size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "named pipe")) << "the skipped pack is named in the log";
  EXPECT_TRUE(GameImporter(game).InstalledPacks(platform::PackType::Resource).size() == 1);
}

TEST(ImportEdgesTest, LimitSettingsOutOfRangeKeepTheDefaultsAndNameTheKey) {
  const PackageLimits defaults;
  struct Case {
    const char* value;
    std::uint64_t entries;  // expected
  };
  // 2e19 is above the largest 64-bit unsigned value, about 1.8e19, and -1 would become a huge
  // limit if it were simply cast. Zero, a fraction, a text and 1e300 are refused as well. 1 is the
  // smallest value accepted here.
  const std::vector<Case> cases = {{"2e19", defaults.maxEntries}, {"-1", defaults.maxEntries}, {"0", defaults.maxEntries},
                                   {"1.5", defaults.maxEntries}, {"\"many\"", defaults.maxEntries}, {"1e300", defaults.maxEntries},
                                   {"5000", 5000},               {"1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine::LogCapture log;
    engine::Settings settings;
    // Both keys get the same value, so each row checks the two settings together.
    settings.Set(std::string(platform::ImportMaxEntriesKey), nlohmann::json::parse(c.value));
    settings.Set(std::string(platform::ImportMaxUnpackedBytesKey), nlohmann::json::parse(c.value));
    PackageLimits limits = PackageLimits::FromSettings(settings);
    EXPECT_EQ(limits.maxEntries, c.entries);
    // A row counts as refused when it expects the default, so an accepted value added to the table
    // must differ from the default entry count.
    if (c.entries == defaults.maxEntries) {
      EXPECT_EQ(limits.maxUnpackedBytes, defaults.maxUnpackedBytes);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, platform::ImportMaxEntriesKey));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, platform::ImportMaxUnpackedBytesKey));
    } else {
      EXPECT_EQ(limits.maxUnpackedBytes, c.entries);
      EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "import."));
    }
  }
}

}  // namespace

namespace {

TEST(ImportEdgesTest, AStopAskedForWhileAPackageIsReadEndsItAtOnce) {
  testsupport::TempDir temp;
  std::vector<fixtures::ZipEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    // Every folder is a pack root with its own uuid: the number added to i has twelve digits, so i
    // = 7 gives a last group of 100000000007.
    entries.push_back({"p" + std::to_string(i) + "/manifest.json",
                       Manifest("Root", "00000000-0000-4000-8000-" + std::to_string(100000000000 + i), "data")});
  }
  fixtures::WriteZip(temp / "roots.mcaddon", entries);
  // The flag is set before the import starts, so the result does not depend on timing. The options
  // hold a pointer to it, and it must outlive the call.
  std::atomic<bool> cancel{true};
  platform::ImportOptions options;
  options.cancel = &cancel;
  try {
    GameImporter(temp / "game").Import(temp / "roots.mcaddon", options);
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::Cancelled) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "game/behavior_packs"));
}

}  // namespace

namespace {

// Listing the folder opens a descriptor of its own, which is counted too. It appears in both
// counts that are compared and so cancels out.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(ImportEdgesTest, RefusedPackagesCloseEveryFileTheyOpened) {
  testsupport::TempDir temp;
  const std::string inner = fixtures::ZipBytes({{"manifest.json", "not json"}}, temp / "inner.zip");
  // The packages fail at different depths: no zip, a local header signature with no archive behind
  // it, a zip whose manifest lacks the needed fields, and a bad manifest in a package within a
  // package.
  const std::vector<std::string> packages = {
      "not a zip at all",
      "PK\x03\x04 cut short",
      fixtures::RawZip({{"manifest.json", "{}"}}),
      fixtures::ZipBytes({{"a/inner.mcpack", inner}}, temp / "outer.zip"),
  };
  const std::size_t before = OpenDescriptors();
  // Twenty rounds of four packages, each refused once from memory and once from disk, make 160
  // refusals. The exact comparison at the end shows even a single descriptor left open.
  for (int round = 0; round < 20; ++round) {
    for (const std::string& bytes : packages) {
      EXPECT_THROW(platform::AddonPackage::Read(bytes, "p.mcaddon"), ImportError);
      temp.WriteFile("p.mcaddon", bytes);
      EXPECT_THROW(GameImporter(temp / "game").Import(temp / "p.mcaddon"), ImportError);
    }
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace

namespace {

TEST(ImportEdgesTest, ANameOrAFileTooLargeForTheFileSystemIsSaidSo) {
  testsupport::TempDir temp;
  // The file name is 304 bytes long. A zip can hold it, but common Linux file systems allow 255
  // bytes for one name, so the failure comes when the file is created.
  fixtures::WriteZip(temp / "long.mcpack", {{"manifest.json", Manifest("Long", fixtures::BehaviorUuid, "data")},
                                            {"textures/" + std::string(300, 'n') + ".png", "png"}});
  fixtures::WriteZip(temp / "large.mcpack", {{"manifest.json", Manifest("Large", fixtures::BehaviorUuid, "data")},
                                             {"large.bin", testsupport::PatternBytes(300000)}});
  struct Case {
    const char* file;
    ImportFailure failure;
  };
  for (const Case& c : {Case{"long.mcpack", ImportFailure::NameTooLong}, Case{"large.mcpack", ImportFailure::FileTooLarge}}) {
    SCOPED_TRACE(c.file);
    // A file size limit stands for a file system whose largest file is smaller than the entry.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the importer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The 300000-byte entry passes this limit partway through. Lowering just the soft limit lets
    // the old value be restored without privileges.
    small.rlim_cur = 200000;
    if (c.failure == ImportFailure::FileTooLarge) ::setrlimit(RLIMIT_FSIZE, &small);
    try {
      GameImporter(temp / "game").Import(temp / c.file);
      ADD_FAILURE() << "imported";
    } catch (const ImportError& error) {
      EXPECT_EQ(error.Failure(), c.failure) << error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // Nothing half-written may remain. Both cases share the game folder, so leftovers of the first
    // would also fail the second.
    EXPECT_TRUE(testsupport::FolderEntries(temp / "game/behavior_packs").empty());
  }
}

}  // namespace

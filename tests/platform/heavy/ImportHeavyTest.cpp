// Imports as large as real add-ons, and a real `modbay --import` process killed at random moments
// while it imports. Each package is built once per test binary, in a temporary folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "engine/Log.h"
#include "platform/ChildProcess.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using fixtures::LargeAddon;

// Path inside the game folder -> size, for every file a whole import leaves.
std::map<std::string, std::uintmax_t> ExpectedFiles(const LargeAddon& addon) {
  std::map<std::string, std::uintmax_t> files;
  for (const fixtures::ZipEntry& entry : addon.entries) files[LargeAddon::Destination(entry.name).string()] = entry.Content().size();
  return files;
}

std::map<std::string, std::uintmax_t> FilesUnder(const std::filesystem::path& game, const std::filesystem::path& pack) {
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game / pack)) {
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), game).string()] = entry.file_size();
  }
  return files;
}

std::map<std::string, std::uintmax_t> Under(const std::map<std::string, std::uintmax_t>& all, const std::string& prefix) {
  std::map<std::string, std::uintmax_t> some;
  for (const auto& [path, size] : all) {
    if (path.rfind(prefix + "/", 0) == 0) some[path] = size;
  }
  return some;
}

TEST(ImportHeavyTest, APackageAsLargeAsRealOnesImportsWhole) {
  testsupport::TempDir temp;
  // About 20,000 small files and 250 MB in a behaviour and a resource pack.
  static const LargeAddon addon(20000, 24, 10u << 20);
  std::filesystem::path file = temp / "Large.mcaddon";
  fixtures::WriteZip(file, addon.entries);
  std::filesystem::path game = temp / "game";
  platform::ImportReport report = platform::GameImporter(game).Import(file);
  ASSERT_EQ(report.packs.size(), 2u);

  std::size_t checked = 0;
  for (const fixtures::ZipEntry& entry : addon.entries) {
    std::filesystem::path path = game / LargeAddon::Destination(entry.name);
    ASSERT_EQ(testsupport::ReadFile(path), entry.Content()) << path;
    ++checked;
  }
  EXPECT_EQ(checked, 20026u);
  std::map<std::string, std::uintmax_t> expected = ExpectedFiles(addon);
  EXPECT_EQ(FilesUnder(game, "behavior_packs"), Under(expected, "behavior_packs"));
  EXPECT_EQ(FilesUnder(game, "resource_packs"), Under(expected, "resource_packs"));
}

TEST(ImportHeavyTest, KillingTheImportNeverLeavesAHalfPackAndTheNextStartCleansUp) {
  testsupport::TempDir temp;
  const LargeAddon addon(2000, 6, 3u << 20);
  std::filesystem::path file = temp / "Large.mcaddon";
  fixtures::WriteZip(file, addon.entries);
  const std::map<std::string, std::uintmax_t> expected = ExpectedFiles(addon);
  const std::string packs[] = {"behavior_packs/Large Behaviour", "resource_packs/Large Resources"};

  ScopedEnvironment environment;
  environment.Set("HOME", (temp / "home").string());
  environment.Set("XDG_DATA_HOME", (temp / "share").string());
  std::filesystem::create_directories(temp / "share/mcpelauncher");
  const std::filesystem::path game = temp / "share/mcpelauncher/games/com.mojang";
  const std::vector<std::string> command = {MODBAY_BINARY_DIR "/modbay", "--import", file.string()};

  // Every pack folder under its real name holds the whole pack, one folder per uuid; anything
  // hidden is ours. Every run after the first replaces the packs (an exchange), with several
  // threads unpacking, so the kills land in parallel writes, in the sync and between renames.
  auto checkGameFolder = [&](int kill) {
    std::map<std::string, int> folders;
    for (const platform::InstalledPack& pack : platform::GameImporter(game).InstalledPacks()) ++folders[pack.manifest.uuid];
    for (const auto& [uuid, count] : folders) EXPECT_EQ(count, 1) << uuid << " after kill " << kill;
    for (const char* folder : {"behavior_packs", "resource_packs"}) {
      if (!std::filesystem::exists(game / folder)) continue;
      for (const std::string& name : testsupport::FolderEntries(game / folder)) {
        if (name.starts_with(".")) {
          EXPECT_TRUE(name.starts_with(platform::GameImporter::TemporaryPrefix)) << name << " after kill " << kill;
          continue;
        }
        std::string pack = std::string(folder) + "/" + name;
        ASSERT_EQ(FilesUnder(game, pack), Under(expected, pack)) << pack << " after kill " << kill;
      }
    }
  };

  // How long a whole import takes here, so that the kills spread over all of it.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(platform::ChildProcess::Spawn(command).Wait(), 0);
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("a whole import takes %.3f s here\n", whole);
  checkGameFolder(0);

  std::mt19937 random(12);
  std::uniform_real_distribution<double> fraction(0.0, 1.1);
  constexpr int Kills = 100;
  int killedWhileRunning = 0;
  double estimate = whole;
  for (int kill = 1; kill <= Kills; ++kill) {
    platform::ChildProcess child = platform::ChildProcess::Spawn(command);
    ASSERT_TRUE(child);
    const double wait = estimate * fraction(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    ::kill(child.Pid(), SIGKILL);
    if (child.Wait() == 128 + SIGKILL) {
      ++killedWhileRunning;
    } else {
      // The import was over before the kill: a machine that got less busy since the first run
      // imports faster, so the moments follow it.
      estimate = std::min(estimate, std::max(wait, 0.005));
    }
    checkGameFolder(kill);
    if (HasFatalFailure()) return;
  }
  // Most kills must have hit a running import, or the test shows nothing.
  EXPECT_GE(killedWhileRunning, Kills / 2);

  // The next start removes what the kills left and imports whole.
  ASSERT_EQ(platform::ChildProcess::Spawn(command).Wait(), 0);
  for (const char* folder : {"behavior_packs", "resource_packs"}) {
    for (const std::string& name : testsupport::FolderEntries(game / folder)) EXPECT_FALSE(name.starts_with(".")) << name;
  }
  for (const std::string& pack : packs) EXPECT_EQ(FilesUnder(game, pack), Under(expected, pack));
}

}  // namespace

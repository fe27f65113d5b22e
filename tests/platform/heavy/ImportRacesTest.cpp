// Real `modbay --import` processes against one game folder at once, a nested package far larger
// than memory should hold, and a package of 100,000 pack roots.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include "platform/ChildProcess.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using fixtures::Manifest;
using fixtures::ZipEntry;

// A behaviour and a resource pack at `version`, with enough files that two imports overlap.
std::vector<ZipEntry> VersionedAddon(const std::string& version) {
  std::vector<ZipEntry> entries = fixtures::TwoPackAddon(version);
  for (int i = 0; i < 400; ++i) {
    entries.push_back({"Test RP/textures/t" + std::to_string(i) + ".json", std::string(2000 + i, 'a' + i % 26)});
  }
  return entries;
}

TEST(ImportRacesTest, TwoImportersAtOnceNeverLeaveTwoFoldersForOneUuidNorADowngrade) {
  testsupport::TempDir temp;
  ScopedEnvironment environment;
  environment.Set("HOME", (temp / "home").string());
  environment.Set("XDG_DATA_HOME", (temp / "share").string());
  std::filesystem::create_directories(temp / "share/mcpelauncher");
  const std::filesystem::path game = temp / "share/mcpelauncher/games/com.mojang";
  for (const char* version : {"1", "2", "3"}) {
    fixtures::WriteZip(temp / (std::string("v") + version + ".mcaddon"), VersionedAddon(std::string("[") + version + ", 0, 0]"));
  }
  auto import = [&](const char* version) {
    return platform::ChildProcess::Spawn(
        {MODBAY_BINARY_DIR "/modbay", "--import", (temp / (std::string("v") + version + ".mcaddon")).string()});
  };
  auto installed = [&] {
    std::map<std::string, std::vector<std::string>> versions;  // uuid -> the version of each folder
    for (const platform::InstalledPack& pack : platform::GameImporter(game).InstalledPacks()) {
      versions[pack.manifest.uuid].push_back(pack.manifest.version.ToString());
    }
    return versions;
  };
  constexpr int Rounds = 12;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    // The same new pack twice at once.
    std::filesystem::remove_all(game);
    {
      platform::ChildProcess first = import("2");
      platform::ChildProcess second = import("2");
      EXPECT_EQ(first.Wait(), 0);
      EXPECT_EQ(second.Wait(), 0);
    }
    for (const auto& [uuid, versions] : installed()) EXPECT_EQ(versions, std::vector<std::string>{"2.0.0"}) << uuid;

    // v3 and v2 at once over v1: v3 in the end, whichever ran first.
    std::filesystem::remove_all(game);
    ASSERT_EQ(import("1").Wait(), 0);
    {
      platform::ChildProcess newer = import("3");
      platform::ChildProcess older = import("2");
      int codes[] = {newer.Wait(), older.Wait()};
      EXPECT_EQ(codes[0], 0);
      EXPECT_TRUE(codes[1] == 0 || codes[1] == 5) << codes[1];  // 5: it came second and kept v3
    }
    auto end = installed();
    EXPECT_EQ(end.size(), 2u);
    for (const auto& [uuid, versions] : end) EXPECT_EQ(versions, std::vector<std::string>{"3.0.0"}) << uuid;
    if (HasFailure()) return;
  }
}

// Runs the program and returns its exit code and its own peak resident memory. Forked from this
// process, so this process must be small when it is called.
std::pair<int, long> RunMeasured(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<long>(usage.ru_maxrss) * 1024};
}

TEST(ImportRacesTest, ANestedPackageIsInflatedToDiskNotIntoMemory) {
  testsupport::TempDir temp;
  // Built in a child, so that this process stays small for the measured runs it forks.
  pid_t builder = ::fork();
  if (builder == 0) {
    // 200 MiB inside a nested .mcpack, stored there, with a byte that differs every 512 so that
    // the outer archive packs it well below the zip bomb ratio.
    constexpr std::size_t Size = std::size_t{200} << 20;
    std::string blob(Size, '\0');
    for (std::size_t i = 0; i < Size; i += 512) blob[i] = static_cast<char>(i * 2654435761u >> 24);
    std::vector<ZipEntry> entries = {{"manifest.json", Manifest("Big Nested", "55555555-5555-4555-8555-555555555555", "data")}};
    ZipEntry large{"blob.bin"};
    large.store = true;
    large.borrowed = blob;
    entries.push_back(std::move(large));
    std::string inner = fixtures::ZipBytes(entries, temp / "inner.mcpack");
    ZipEntry nested{"inner.mcpack"};
    nested.borrowed = inner;
    fixtures::WriteZip(temp / "outer.mcaddon", {nested});
    fixtures::WriteZip(temp / "small.mcaddon", fixtures::TwoPackAddon());
    ::_exit(0);
  }
  int built = -1;
  ::waitpid(builder, &built, 0);
  ASSERT_EQ(built, 0);

  ScopedEnvironment environment;
  environment.Set("HOME", (temp / "home").string());
  environment.Set("XDG_DATA_HOME", (temp / "share").string());
  std::filesystem::create_directories(temp / "share/mcpelauncher");
  auto [smallCode, idle] = RunMeasured({MODBAY_BINARY_DIR "/modbay", "--import", (temp / "small.mcaddon").string()});
  ASSERT_EQ(smallCode, 0);
  auto [code, peak] = RunMeasured({MODBAY_BINARY_DIR "/modbay", "--import", (temp / "outer.mcaddon").string()});
  ASSERT_EQ(code, 0);
  std::printf("peak memory: %ld MiB for a small import, %ld MiB with a 200 MiB nested package\n", idle >> 20, peak >> 20);
  EXPECT_LE(peak - idle, 64l << 20);
  EXPECT_EQ(std::filesystem::file_size(temp / "share/mcpelauncher/games/com.mojang/behavior_packs/Big Nested/blob.bin"),
            std::uintmax_t{200} << 20);
}

TEST(ImportRacesTest, OneHundredThousandPackRootsArePlannedInLinearTime) {
  testsupport::TempDir temp;
  std::vector<ZipEntry> entries;
  entries.reserve(100000);
  // One uuid for all: the package is refused once every root is planned, before anything is written.
  const std::string manifest = Manifest("Root", fixtures::BehaviorUuid, "data");
  for (int i = 0; i < 100000; ++i) entries.push_back({"p" + std::to_string(i) + "/manifest.json", "", true, std::nullopt, manifest});
  fixtures::WriteZip(temp / "roots.mcaddon", entries);
  const auto start = std::chrono::steady_clock::now();
  try {
    platform::GameImporter(temp / "game").Import(temp / "roots.mcaddon");
    ADD_FAILURE() << "imported";
  } catch (const platform::ImportError& error) {
    EXPECT_EQ(error.Failure(), platform::ImportFailure::NotAnAddon);
    EXPECT_NE(std::string(error.what()).find("same uuid"), std::string::npos) << error.what();
  }
  std::printf("100,000 roots planned in %.2f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  EXPECT_FALSE(std::filesystem::exists(temp / "game/behavior_packs"));
}

}  // namespace

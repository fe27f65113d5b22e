/*
 * Runs the installer bridge against a temporary folder and checks what reaches the disk, the
 * plugin, the file opener and the callbacks. A direct install copies a packaged file into the
 * staging folder and hands it to the opener, while a manual one passes the staged copy to the
 * plugin's ApplyMod. A network install downloads into the staging folder first and then takes the
 * ApplyMod route too. Save reports and download progress arrive while the main loop ticks, so the
 * tests run frames until a report is in before they check it. The bridge is reached through a
 * static Instance, which SetServices binds to the current run.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Preferences.h"
#include "services/catalogue/InstallerTestRun.h"
#include "support/HttpTestServer.h"

namespace {

using app::MinecraftPlugin;
using app::StagingError;
using testsupport::FolderEntries;
using testsupport::HttpTestResponse;
using testsupport::HttpTestServer;
using testsupport::ReadFile;

// The run's ApplicationId with ".provider" added; the tests expect it as the last string argument
// of ApplyMod.
constexpr const char* Provider = "org.modbay.test.provider";

// What reached the handlers registered with SetCallbacks, and on which thread.
struct Reports {
  // Grows in step with threads, so the same index in both describes one report. There is no lock,
  // which is fine as long as reports come in on the main loop's thread, and the tests check that
  // they do.
  std::vector<std::string> outcomes;  // "success" or "error: <message>"
  std::vector<std::thread::id> threads;

  // The handlers capture this, so a Reports object must stay in place for as long as frames can
  // still deliver a report.
  void Register(MinecraftPlugin& bridge) {
    bridge.SetCallbacks([this] { Note("success"); },
                        [this](std::string message) { Note("error: " + message); });
  }
  void Note(std::string outcome) {
    outcomes.push_back(std::move(outcome));
    threads.push_back(std::this_thread::get_id());
  }
};

// Each test gets a run of its own, and by inheriting it can use the run's loop, settings, folders
// and call list directly.
class MinecraftPluginTest : public ::testing::Test, public testsupport::InstallerTestRun {
 protected:
  // Makes the bridge on first use. Instance returns null once the bridge has been destroyed, so
  // this must not be called after that.
  MinecraftPlugin& Bridge() { return *MinecraftPlugin::Instance(); }
  // Files in the staging folder, temporary ones included.
  std::vector<std::string> Staged() const { return FolderEntries(StagingFolder()); }
};

TEST_F(MinecraftPluginTest, OneBridgeOnItsOwnObjectMadeOnFirstAccess) {
  EXPECT_EQ(loop.GetScene().Find("AddonInstaller"), nullptr);
  MinecraftPlugin* first = MinecraftPlugin::Instance();
  MinecraftPlugin* second = MinecraftPlugin::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  int objects = 0;
  // The comparison adds 1 for each child with that name, so a second bridge object would give 2.
  for (const auto& child : loop.GetScene().Root().Children()) objects += child->Name() == "AddonInstaller";
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(&first->Object(), loop.GetScene().Find("AddonInstaller"));
  EXPECT_EQ(first->PersistPath(), PrivateFolder().string());
  EXPECT_EQ(first->AddonsPath(), PrivateFolder().string() + "/addons/");
  // The plugin was made and initialised with the activity; the staging folder waits for a file.
  ASSERT_EQ(pluginCalls.size(), 1U);
  EXPECT_EQ(pluginCalls[0].method, "Init");
  EXPECT_FALSE(std::filesystem::exists(StagingFolder()));

  // Once destroyed, no new bridge appears in this run; a new run may make one again.
  first->Object().Destroy();
  // A frame runs before the check, so the destruction does not have to be complete when Destroy
  // returns.
  loop.Tick();
  EXPECT_TRUE(MinecraftPlugin::IsDestroying());
  EXPECT_EQ(MinecraftPlugin::Instance(), nullptr);
  // Handing over the services again is what lifts the destroyed state: Instance gave null just
  // before and gives a bridge just after.
  MinecraftPlugin::SetServices({&bridge, &paths, &http, &opener});
  EXPECT_NE(MinecraftPlugin::Instance(), nullptr);
}

TEST_F(MinecraftPluginTest, APluginThatCannotStartLeavesABridgeWhoseCallsFail) {
  // Takes the place of the factory that the run registered. It has to come before the first
  // Instance call, since the plugin is made together with the bridge.
  bridge.RegisterClass(std::string(MinecraftPlugin::PluginClassName), [] { return nullptr; });
  MinecraftPlugin* plugin = MinecraftPlugin::Instance();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Installer plugin unavailable"));
  EXPECT_THROW(plugin->CheckMcpeInstalled(), platform::JavaError);
  EXPECT_THROW(plugin->SetCallbacks([] {}, [](std::string) {}), platform::JavaError);
  // The packaged file is there, so staging has no reason of its own to fail and the JavaError
  // below can be put down to the plugin.
  WritePackaged("1_A.mcpack", "a");
  EXPECT_THROW(plugin->AddModFromAppManually("1_A.mcpack", "A .mcpack"), platform::JavaError);
}

TEST_F(MinecraftPluginTest, PluginQueriesGoThroughTheContract) {
  for (const char* installed : {"true", "false"}) {
    settings.Set("game.installed", installed);
    EXPECT_EQ(Bridge().CheckMcpeInstalled(), std::string(installed) == "true");
    EXPECT_EQ(Bridge().CheckAppInstalled("com.mojang.minecraftpe"), std::string(installed) == "true");
  }
  EXPECT_FALSE(Bridge().CheckAppInstalled("com.example.other"));
  Bridge().OpenApp("com.example.other");
  // One call for each round of the loop: the bridge asks the plugin again each time and does not
  // keep the first answer, which the changed setting would have made wrong.
  EXPECT_EQ(CallsOf("IsMcpeInstalled").size(), 2U);
  ASSERT_EQ(CallsOf("OpenAppByName").size(), 1U);
  EXPECT_EQ(CallsOf("OpenAppByName")[0].arguments, std::vector<std::string>{"com.example.other"});
}

TEST_F(MinecraftPluginTest, StagingWritesAFreshCopyAndOpensIt) {
  WritePackaged("1_Glow.mcaddon", "glow v2");
  // First staging makes the folder.
  Bridge().AddModFromApp("1_Glow.mcaddon");
  const std::string staged = PrivateFolder().string() + "/addons/1_Glow.mcaddon";
  EXPECT_EQ(ReadFile(staged), "glow v2");
  // The opener is a separate script that records its call in its own time. Waiting here also keeps
  // the first call from mixing with the second.
  ASSERT_TRUE(WaitForOpenerCalls(1));
  // An old copy is replaced by a fresh one.
  temp.WriteFile("private/addons/1_Glow.mcaddon", "stale copy from an earlier install");
  Bridge().AddModFromApp("1_Glow.mcaddon");
  EXPECT_EQ(ReadFile(staged), "glow v2");
  // Staged also lists temporary files, so a single entry shows that the copy left nothing else
  // behind.
  EXPECT_EQ(Staged(), std::vector<std::string>{"1_Glow.mcaddon"});
  // The opener got the staged file's absolute path as its only argument, once per install.
  ASSERT_TRUE(WaitForOpenerCalls(2));
  EXPECT_EQ(recorder.Calls(), (std::vector<std::vector<std::string>>{{staged}, {staged}}));
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
}

TEST_F(MinecraftPluginTest, AnOpenerThatCannotStartFailsToTheCaller) {
  WritePackaged("1_Glow.mcaddon", "glow");
  // Changed after the run was set up, so this relies on the opener reading the setting when it is
  // used.
  settings.Set("fileOpener", (temp.Path() / "no-such-opener").string());
  EXPECT_THROW(Bridge().AddModFromApp("1_Glow.mcaddon"), std::runtime_error);
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
}

// Regular files the run wrote, relative to its folder: everything but the packaged inputs and the
// recorder script.
std::vector<std::string> WrittenFiles(const testsupport::InstallerTestRun& run) {
  std::vector<std::string> files;
  // The iterator does not descend into linked folders, so a file behind a staging folder that is a
  // link is listed once, under its real place "elsewhere/".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.temp.Path())) {
    std::string relative = std::filesystem::relative(entry.path(), run.temp.Path()).string();
    // Folders are left out, so a staging folder that was made but stayed empty does not count as
    // something written.
    if (entry.is_regular_file() && relative.rfind("packaged/", 0) != 0 && relative != "recorder.sh") {
      files.push_back(relative);
    }
  }
  return files;
}

TEST_F(MinecraftPluginTest, StagingFailuresReachTheCallerAndHandNothingOn) {
  struct Case {
    const char* label;
    std::string modName;
    std::function<void(InstallerTestRun&)> prepare;
    const char* reason;  // a part of the error text
    std::vector<std::string> written;
  };
  auto nothing = [](InstallerTestRun&) {};
  // The written list holds just the files that prepare puts there itself. The NUL name needs its
  // explicit length of 15 (10 characters, the NUL, then 4), because a plain literal would end at
  // the NUL and become the valid name 1_A.mcpack.
  const std::vector<Case> cases = {
      {"missing packaged file", "2_Missing.mcpack", nothing, "No such file", {}},
      {"packaged name is a folder", "3_Folder.mcpack",
       [](InstallerTestRun& run) { std::filesystem::create_directories(run.temp / "packaged/addons/3_Folder.mcpack"); },
       "Not a regular file", {}},
      {"staging folder blocked by a file", "1_A.mcpack",
       [](InstallerTestRun& run) { run.temp.WriteFile("private/addons", "not a folder"); }, "addons",
       {"private/addons"}},
      // A link in the folder's place would have the copy replace a file wherever it points.
      {"staging folder is a link", "1_A.mcpack",
       [](InstallerTestRun& run) {
         run.temp.WriteFile("elsewhere/1_A.mcpack", "someone else's file");
         std::filesystem::create_directories(run.temp / "private");
         std::filesystem::create_symlink(run.temp / "elsewhere", run.temp / "private/addons");
       },
       "the staging folder is a link", {"elsewhere/1_A.mcpack"}},
      {"parent folder", "../1_A.mcpack", nothing, "not a plain file name", {}},
      {"newline", "1_A\n.mcpack", nothing, "not a plain file name", {}},
      {"tab", "1_A\t.mcpack", nothing, "not a plain file name", {}},
      {"DEL", "1_A\x7f.mcpack", nothing, "not a plain file name", {}},
      {"two parents", "../../1_A.mcpack", nothing, "not a plain file name", {}},
      {"sub folder", "sub/1_A.mcpack", nothing, "not a plain file name", {}},
      {"dot dot", "..", nothing, "not a plain file name", {}},
      {"NUL", std::string("1_A.mcpack\0.txt", 15), nothing, "not a plain file name", {}},
      {"empty", "", nothing, "not a plain file name", {}},
  };
  for (bool manual : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (manual ? " (manual)" : " (automatic)"));
      // A run inside the fixture's own run: its constructor points the bridge at its own services,
      // so log, calls and folders start empty for each case.
      InstallerTestRun run;
      // Present in each case, so a failure comes from the name or from what prepare did, and not
      // from a missing 1_A.mcpack.
      run.WritePackaged("1_A.mcpack", "a");
      c.prepare(run);
      MinecraftPlugin& plugin = *MinecraftPlugin::Instance();
      try {
        if (manual) {
          plugin.AddModFromAppManually(c.modName, "A .mcpack");
        } else {
          plugin.AddModFromApp(c.modName);
        }
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test.
        ADD_FAILURE() << "staging did not fail";
      } catch (const StagingError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      }
      EXPECT_TRUE(run.log.Contains(engine::LogLevel::Error, "Cannot stage add-on"));
      EXPECT_TRUE(run.CallsOf("ApplyMod").empty());
      EXPECT_EQ(WrittenFiles(run), c.written);
      EXPECT_TRUE(run.recorder.Calls().empty());
      // Only the link case makes this folder. The file behind the link must keep its content and
      // gain no neighbour.
      if (std::filesystem::exists(run.temp / "elsewhere")) {
        EXPECT_EQ(testsupport::ReadFile(run.temp / "elsewhere/1_A.mcpack"), "someone else's file");
        EXPECT_EQ(testsupport::FolderEntries(run.temp / "elsewhere"), std::vector<std::string>{"1_A.mcpack"});
      }
    }
  }
}

// Root ignores permission bits, so for root the folder also gets the immutable flag.
bool SetImmutable(const std::filesystem::path& folder, bool on) {
  // O_DIRECTORY makes the open fail for anything but a folder. A false result from here on also
  // covers file systems that do not support these flags.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The current flags are read first and a single bit is changed, so the folder's other flags
  // survive the write.
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

// Makes a folder refuse new, renamed and removed entries for as long as the object lives. Files
// already inside can still be opened, and written if their own permissions allow it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path path) : path(std::move(path)) {
    // The parameter has the same name as the member and has been moved from, so this-> is needed
    // to reach the stored path.
    std::filesystem::create_directories(this->path);
    std::filesystem::permissions(this->path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Tried for root alone, and only after the permissions are set, because an immutable folder
    // refuses a permission change.
    immutable = ::geteuid() == 0 && SetImmutable(this->path, true);
  }
  ~ReadOnlyFolder() {
    // The flag has to go first, or the permissions could not be given back, and without write
    // permission the temporary folder could not be cleared away.
    if (immutable) SetImmutable(path, false);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  // False when root could not set the flag: the folder is then still writable for this process,
  // and the tests skip themselves.
  bool Effective() const { return ::geteuid() != 0 || immutable; }

 private:
  std::filesystem::path path;
  bool immutable = false;
};

TEST_F(MinecraftPluginTest, AReadOnlyStagingFolderFailsCleanlyAndKeepsTheOldCopy) {
  WritePackaged("1_A.mcpack", "new");
  // Written before the folder is locked, since no file could be added afterwards.
  temp.WriteFile("private/addons/1_A.mcpack", "old");
  ReadOnlyFolder readOnly(StagingFolder());
  if (!readOnly.Effective()) GTEST_SKIP() << "cannot make a folder read-only for root here";
  for (bool manual : {false, true}) {
    if (manual) {
      EXPECT_THROW(Bridge().AddModFromAppManually("1_A.mcpack", "A .mcpack"), StagingError);
    } else {
      EXPECT_THROW(Bridge().AddModFromApp("1_A.mcpack"), StagingError);
    }
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot stage add-on -> 1_A.mcpack"));
  // Only the folder is locked, so overwriting the old file in place could still have worked.
  // Finding "old" here shows that staging does not write into the existing copy.
  EXPECT_EQ(ReadFile(StagingFolder() / "1_A.mcpack"), "old");
  EXPECT_EQ(Staged(), std::vector<std::string>{"1_A.mcpack"});
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(MinecraftPluginTest, ManualSavesReachTheHandlersOnTheMainLoop) {
  WritePackaged("7_CastleBlocks.mcpack", "castle");
  Reports reports;
  reports.Register(Bridge());
  for (int save = 0; save < 2; ++save) {
    Bridge().AddModFromAppManually("7_CastleBlocks.mcpack", "CastleBlocks .mcpack");
    // Each save is waited for before the next begins, so the second one always finds the first
    // file and has to take the number (1).
    ASSERT_TRUE(TickUntil([&] { return reports.outcomes.size() == static_cast<std::size_t>(save + 1); }));
  }
  const std::string staged = PrivateFolder().string() + "/addons/7_CastleBlocks.mcpack";
  const std::vector<std::string> arguments = {staged, "CastleBlocks .mcpack", Provider};
  ASSERT_EQ(CallsOf("ApplyMod").size(), 2U);
  EXPECT_EQ(CallsOf("ApplyMod")[0].arguments, arguments);
  EXPECT_EQ(CallsOf("ApplyMod")[1].arguments, arguments);
  // The second copy's number goes before the extension, after the save name's own space.
  EXPECT_EQ(FolderEntries(SaveFolder()), (std::vector<std::string>{"CastleBlocks  (1).mcpack", "CastleBlocks .mcpack"}));
  EXPECT_EQ(ReadFile(SaveFolder() / "CastleBlocks  (1).mcpack"), "castle");
  EXPECT_EQ(reports.outcomes, (std::vector<std::string>{"success", "success"}));
  for (std::thread::id thread : reports.threads) EXPECT_EQ(thread, std::this_thread::get_id());

  // A failed save reports its error text, also on the main loop.
  temp.WriteFile("blocked", "a file where the save folder should be");
  // A plain file stands where the folder should be, so the save fails even for root, which ignores
  // permission bits. The bridge and plugin stay the same; only the setting changes.
  settings.Set("saveFolder", (temp / "blocked").string());
  Bridge().AddModFromAppManually("7_CastleBlocks.mcpack", "CastleBlocks .mcpack");
  ASSERT_TRUE(TickUntil([&] { return reports.outcomes.size() == 3; }));
  // Only the prefix is checked and the text is printed on a mismatch, since the wording of the
  // error is not part of what is tested.
  EXPECT_EQ(reports.outcomes[2].rfind("error: ", 0), 0U) << reports.outcomes[2];
  EXPECT_EQ(reports.threads[2], std::this_thread::get_id());
}

TEST_F(MinecraftPluginTest, TheLatestCallbacksWin) {
  WritePackaged("1_A.mcpack", "a");
  Reports earlier;
  Reports latest;
  earlier.Register(Bridge());
  latest.Register(Bridge());
  Bridge().AddModFromAppManually("1_A.mcpack", "A .mcpack");
  // Checked after the save has been reported, so an earlier handler that stays silent was really
  // passed over and is not just late.
  ASSERT_TRUE(TickUntil([&] { return !latest.outcomes.empty(); }));
  EXPECT_TRUE(earlier.outcomes.empty());
}

TEST(McPluginCallbackTest, ReportsRunOnlyWhenTheMainLoopTakesThem) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().AddComponent<engine::MainLoopDispatcher>();
  app::McPluginCallback unset;
  app::McPluginCallback proxy;
  EXPECT_EQ(proxy.InterfaceName(), "org.kerrow.bridge.McPluginCallback");
  Reports reports;
  proxy.OnOperationSuccess = [&] { reports.Note("success"); };
  proxy.OnOperationError = [&](std::string message) { reports.Note("error: " + message); };

  // Stands in for the plugin's own thread. It is joined before anything is read, so an empty list
  // afterwards means that the calls were queued and not run there.
  std::thread plugin([&] {
    EXPECT_TRUE(unset.Invoke("onSuccess", {}));
    EXPECT_TRUE(unset.Invoke("onError", {"ignored"}));
    EXPECT_TRUE(proxy.Invoke("onSuccess", {}));
    EXPECT_TRUE(proxy.Invoke("onError", {"disk full"}));
    EXPECT_FALSE(proxy.Invoke("onProgress", {}));
  });
  plugin.join();
  EXPECT_TRUE(reports.outcomes.empty());
  // Two calls on the proxy without handlers and two on the other; the unknown onProgress returns
  // false and queues nothing. The two without handlers run as well, but do nothing.
  EXPECT_EQ(dispatcher.Pending(), 4U);
  loop.Tick();
  EXPECT_EQ(reports.outcomes, (std::vector<std::string>{"success", "error: disk full"}));
  EXPECT_EQ(reports.threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(McPluginCallbackTest, WithoutADispatcherAReportIsDroppedAndLogged) {
  engine::LogCapture log;
  engine::MainLoop loop;
  app::McPluginCallback proxy;
  bool ran = false;
  proxy.OnOperationSuccess = [&] { ran = true; };
  // Joined at once, so the report has been made before the tick that would have run it, had it
  // been queued.
  std::thread([&] { proxy.onSuccess(); }).join();
  loop.Tick();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no MainLoopDispatcher"));
}

// Network route --------------------------------------------------------------------------------

class NetworkInstallTest : public MinecraftPluginTest {
 protected:
  // Seeds the remembered name, so a test can tell "left alone" from "never set". Using Bridge()
  // here also means that the bridge exists and its Init call is already noted when a test begins.
  NetworkInstallTest() {
    loop.Prefs().SetString(MinecraftPlugin::LastModNameKey, "earlier.mcpack");
    Bridge().OnDownloadProgress.AddListener([this](float value) { progress.push_back(value); });
    Bridge().OnDownloadCompleted.AddListener([this](bool written) { completed.push_back(written); });
    reports.Register(Bridge());
  }

  std::string LastModName() { return loop.Prefs().GetString(MinecraftPlugin::LastModNameKey); }

  HttpTestServer server;
  std::vector<float> progress;
  std::vector<bool> completed;
  Reports reports;
};

// The letters repeat every 26 bytes, which divides no power of two, so a block lost or put in the
// wrong place shows up: byte 65536 is 'q' (65536 % 26 = 16), not 'a'.
std::string Body(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

TEST_F(NetworkInstallTest, AWholeDownloadIsStagedRememberedAndApplied) {
  const std::string body = Body(256 * 1024);
  HttpTestResponse response;
  response.body = body;
  // 128 KiB of the 256 KiB go out, then the server waits for ReleaseHeld. That gives the test a
  // steady moment in which the download is neither at its start nor finished.
  response.holdAfter = body.size() / 2;
  server.Serve("/mods/9_Radar.mcaddon", response);

  Bridge().AddModFromNetwork(server.Url("/mods/9_Radar.mcaddon"), "9_Radar.mcaddon");
  // The first check comes at once; the transfer then stops halfway until the server lets it go.
  ASSERT_EQ(progress.size(), 1U);
  EXPECT_EQ(progress[0], 0.0F);
  ASSERT_TRUE(TickUntil([&] { return !progress.empty() && progress.back() > 0.0F; }));
  EXPECT_TRUE(completed.empty());
  // Half a download must not be visible under the final name, because a file found there counts as
  // staged and is applied without a download.
  EXPECT_FALSE(std::filesystem::exists(StagingFolder() / "9_Radar.mcaddon"));
  server.ReleaseHeld();
  ASSERT_TRUE(TickUntil([&] { return !completed.empty(); }));

  EXPECT_EQ(completed, std::vector<bool>{true});
  // Progress may repeat a value between frames but must not go back, so the comparison is "not
  // less than" and not "greater".
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_LE(progress.back(), 1.0F);
  EXPECT_EQ(ReadFile(StagingFolder() / "9_Radar.mcaddon"), body);
  EXPECT_EQ(Staged(), std::vector<std::string>{"9_Radar.mcaddon"});
  EXPECT_EQ(LastModName(), "9_Radar.mcaddon");
  ASSERT_EQ(CallsOf("ApplyMod").size(), 1U);
  // The empty string is the save name: the network route is given none.
  EXPECT_EQ(CallsOf("ApplyMod")[0].arguments,
            (std::vector<std::string>{PrivateFolder().string() + "/addons/9_Radar.mcaddon", "", Provider}));
  // With no save name the desktop plugin keeps the file's own name.
  ASSERT_TRUE(TickUntil([&] { return !reports.outcomes.empty(); }));
  EXPECT_EQ(reports.outcomes, std::vector<std::string>{"success"});
  EXPECT_EQ(ReadFile(SaveFolder() / "9_Radar.mcaddon"), body);
}

TEST_F(NetworkInstallTest, FailedDownloadsWriteNothingAndApplyNothing) {
  struct Case {
    const char* label;
    HttpTestResponse response;
    bool refused;
  };
  HttpTestResponse cutOff;
  cutOff.body = Body(128 * 1024);
  // The connection ends after 40 of 128 KiB, so the download begins well and fails with part of
  // the body already received.
  cutOff.cutAfter = 40 * 1024;
  const std::vector<Case> cases = {
      {"not found", {.status = 404, .body = "no such mod"}, false},
      {"server error", {.status = 500, .body = "broken"}, false},
      {"connection refused", {}, true},
      {"body cut off", cutOff, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The check below compares the whole list, and the log must speak for this case alone, so both
    // are emptied for each round.
    completed.clear();
    log.Clear();
    server.Serve("/mod.mcpack", c.response);
    std::string url = c.refused ? server.RefusedUrl("/mod.mcpack") : server.Url("/mod.mcpack");
    Bridge().AddModFromNetwork(url, "4_Mod.mcpack");
    ASSERT_TRUE(TickUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mod download failed -> " + url));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Staged().empty()) << Staged().front();
  }
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
  EXPECT_EQ(LastModName(), "earlier.mcpack");
  // Four cases but three requests: the refused connection never reaches the server, and a failed
  // download is not tried again.
  EXPECT_EQ(server.RequestCount("/mod.mcpack"), 3);
}

TEST_F(NetworkInstallTest, ADownloadThatCannotBeWrittenFailsAtTheFirstCheck) {
  server.Serve("/mod.mcpack", 200, "from the network");
  ReadOnlyFolder readOnly(StagingFolder());
  if (!readOnly.Effective()) GTEST_SKIP() << "cannot make a folder read-only for root here";
  Bridge().AddModFromNetwork(server.Url("/mod.mcpack"), "4_Mod.mcpack");
  // No frame has run yet, so the failure is reported from inside AddModFromNetwork, before the
  // first progress value.
  EXPECT_EQ(completed, std::vector<bool>{false});
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mod download failed"));
  EXPECT_TRUE(Staged().empty());
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
  EXPECT_EQ(LastModName(), "earlier.mcpack");
}

TEST_F(NetworkInstallTest, AnAlreadyStagedFileIsAppliedAtOnceWithoutADownload) {
  server.Serve("/mod.mcpack", 200, "from the network");
  temp.WriteFile("private/addons/4_Mod.mcpack", "staged before");
  Bridge().AddModFromNetwork(server.Url("/mod.mcpack"), "4_Mod.mcpack");
  // Checked without a tick: for a staged file the plugin is called before AddModFromNetwork
  // returns. The save itself is still reported later, through the loop.
  ASSERT_EQ(CallsOf("ApplyMod").size(), 1U);
  EXPECT_EQ(CallsOf("ApplyMod")[0].arguments,
            (std::vector<std::string>{PrivateFolder().string() + "/addons/4_Mod.mcpack", "", Provider}));
  ASSERT_TRUE(TickUntil([&] { return !reports.outcomes.empty(); }));
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(completed.empty());
  // The name is remembered after a download only, so this route leaves the earlier one in place.
  EXPECT_EQ(LastModName(), "earlier.mcpack");
  EXPECT_EQ(server.RequestCount("/mod.mcpack"), 0);
  EXPECT_EQ(ReadFile(StagingFolder() / "4_Mod.mcpack"), "staged before");
}

TEST_F(NetworkInstallTest, NamesThatLeaveTheStagingFolderAreRefused) {
  server.Serve("/evil", 200, "payload");
  // From private/addons, one parent step would lead into "private" and two into the run's own
  // folder. The last name needs its length of 12 (4 characters, the NUL, then 7) to keep what
  // follows the NUL.
  const std::vector<std::string> names = {"../evil.mcpack", "../../evil.mcpack", "sub/evil.mcpack", "..", "",
                                          std::string("evil\0.mcpack", 12)};
  for (const std::string& name : names) {
    completed.clear();
    Bridge().AddModFromNetwork(server.Url("/evil"), name);
    EXPECT_EQ(completed, std::vector<bool>{false});
    // Ten frames give a download that was started by mistake the time to show itself in the checks
    // below.
    loop.Run(10);
  }
  EXPECT_EQ(log.Count("not a plain file name"), names.size());
  EXPECT_EQ(server.RequestCount("/evil"), 0);
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(CallsOf("ApplyMod").empty());
  // The recorder script is all there is: not even the private folder was made, so a file written
  // one or two levels up would be noticed here.
  EXPECT_EQ(FolderEntries(temp.Path()), (std::vector<std::string>{"recorder.sh"}));
  EXPECT_EQ(LastModName(), "earlier.mcpack");
}

}  // namespace

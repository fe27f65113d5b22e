/*
 * Drives the desktop plugin through the bridge the way the application does: create the object,
 * call Init, then SetCallbacks, then the other methods by name. ApplyMod only starts a save; its
 * outcome arrives later as onSuccess or onError on a thread of the plugin, where RecordingCallback
 * stores it and wakes the waiting test. Calls that break the contract, such as wrong argument
 * types, throw JavaError to the caller instead. The fixture points the home folder, the save
 * folder and the settings into a temporary folder, and the tests change those settings while the
 * plugin is in use.
 */
#include "platform/DesktopMinecraftPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "platform/RecorderScript.h"
#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopMinecraftPlugin;
using platform::JavaArguments;
using platform::JavaBridge;
using platform::JavaError;
using platform::JavaObjectRef;
using platform::JavaProxyRef;
using platform::JavaValue;
using testsupport::FolderEntries;
using testsupport::ReadFile;
using testsupport::TempDir;

constexpr const char* PluginClass = "org.kerrow.bridge.PluginMinecraft";
constexpr const char* CallbackInterface = "org.kerrow.bridge.McPluginCallback";
constexpr const char* ApplicationId = "org.example.modbay";

// The application side of the callback interface, as the plugin sees it.
class RecordingCallback : public platform::JavaProxy {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> arguments;
    // Kept so that tests can tell a report made on the plugin's thread from one made inside the
    // call itself.
    std::thread::id thread;
  };

  // The interface name can be replaced so that a test can offer a callback of the wrong interface.
  explicit RecordingCallback(std::string interfaceName = CallbackInterface)
      : JavaProxy(std::move(interfaceName)) {}

  // Runs on the plugin's thread. Returning false tells the bridge that the interface has no such
  // method, and nothing is recorded then.
  bool Invoke(std::string_view method, const std::vector<std::string>& arguments) override {
    if (method != "onSuccess" && method != "onError") return false;
    {
      std::lock_guard lock(mutex);
      calls.push_back({std::string(method), arguments, std::this_thread::get_id()});
    }
    // Notified after the lock is released, so the woken waiter does not run straight into a held
    // mutex.
    arrived.notify_all();
    return true;
  }

  // Waits for the count of reports (a generous bound keeps a broken plugin from hanging the run).
  std::vector<Call> WaitFor(std::size_t count) {
    // Returns a copy made under the lock, so the caller can read it while further reports arrive.
    // After a timeout it returns what there is, so callers must check the size first. WaitFor(0)
    // does not wait at all.
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::seconds(30), [&] { return calls.size() >= count; });
    return calls;
  }

 private:
  // Guards calls, which the save threads write and the test thread reads.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Call> calls;
};

class DesktopMinecraftPluginTest : public ::testing::Test {
 protected:
  DesktopMinecraftPluginTest() {
    // HOME and the two XDG variables decide where downloads and launcher data are looked for. They
    // are fixed before the plugin exists so that the real folders of the machine cannot affect a
    // result.
    environment.Set("HOME", home.string());
    environment.Unset("XDG_DATA_HOME");
    environment.Unset("XDG_CONFIG_HOME");
    settings.Set("saveFolder", saves.string());
    // The plugin reads this same settings object later on, so a change made in a test takes effect
    // without registering again.
    DesktopMinecraftPlugin::Register(bridge, settings);
    plugin = bridge.NewObject(PluginClass);
    // Init has to come first; SetCallbacks before it throws.
    Call("Init", {JavaObjectRef(bridge.CurrentActivity())});
    Call("SetCallbacks", {JavaProxyRef(callback)});
  }

  JavaValue Call(std::string_view method, const JavaArguments& arguments = {}) {
    return bridge.CallStatic(plugin, method, arguments);
  }
  // Returns once the save has been started. The result must be awaited with callback->WaitFor. The
  // default authority is "org.example.modbay.provider", the only form the plugin accepts for this
  // application id.
  void ApplyMod(const std::filesystem::path& staged, const std::string& saveName,
                const std::string& authority = std::string(ApplicationId) + ".provider") {
    Call("ApplyMod", {staged.string(), saveName, authority});
  }

  // The order of the members matters. The paths below are built from temp, and settings, bridge
  // and callback are declared before plugin so that they outlive it and the saves it waits for
  // when destroyed.
  TempDir temp;
  std::filesystem::path home = temp / "home";
  std::filesystem::path saves = temp / "saves";
  std::filesystem::path staged = temp.WriteFile("private/addons/1_Castle.mcpack", "castle add-on bytes");
  ScopedEnvironment environment;
  engine::Settings settings;
  JavaBridge bridge{ApplicationId};
  std::shared_ptr<RecordingCallback> callback = std::make_shared<RecordingCallback>();
  JavaObjectRef plugin;
  engine::LogCapture log;
};

TEST_F(DesktopMinecraftPluginTest, ApplyModSavesNumberedCopiesAndReportsFromItsOwnThread) {
  for (std::size_t round = 1; round <= 3; ++round) {
    ApplyMod(staged, "Castle.mcpack");
    // Waiting in each round makes the saves run one after another, so it is certain which number
    // each copy gets.
    std::vector<RecordingCallback::Call> calls = callback->WaitFor(round);
    ASSERT_EQ(calls.size(), round);
    EXPECT_EQ(calls.back().method, "onSuccess");
    EXPECT_TRUE(calls.back().arguments.empty());
    EXPECT_NE(calls.back().thread, std::this_thread::get_id());
  }
  // In the order of the folder listing: a space sorts before a dot, so the numbered names come
  // first.
  const std::vector<std::string> expected = {"Castle (1).mcpack", "Castle (2).mcpack", "Castle.mcpack"};
  EXPECT_EQ(FolderEntries(saves), expected);
  for (const std::string& name : expected) EXPECT_EQ(ReadFile(saves / name), "castle add-on bytes");
  // The staged file is copied, not moved, and can be applied again.
  EXPECT_EQ(ReadFile(staged), "castle add-on bytes");
}

TEST_F(DesktopMinecraftPluginTest, SavesRunningAtOnceNeverOverwriteEachOther) {
  constexpr int Count = 6;
  // All six are started before one is awaited, so they compete for the same name. Each must end up
  // with a file of its own.
  for (int i = 0; i < Count; ++i) ApplyMod(staged, "Castle .zip");
  std::vector<RecordingCallback::Call> calls = callback->WaitFor(Count);
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(Count));
  for (const auto& call : calls) EXPECT_EQ(call.method, "onSuccess");
  std::vector<std::string> expected = {"Castle .zip"};
  // The name has a space before its dot, and the number brings another one: "Castle .zip" becomes
  // "Castle  (1).zip" with two spaces. One save gets the plain name and the other five the numbers
  // 1 to 5.
  for (int i = 1; i < Count; ++i) expected.push_back("Castle  (" + std::to_string(i) + ").zip");
  // The plain name was put first, but the folder listing is sorted.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(saves), expected);
}

TEST_F(DesktopMinecraftPluginTest, AnEmptySaveNameKeepsTheStagedName) {
  ApplyMod(staged, "");
  ASSERT_EQ(callback->WaitFor(1).at(0).method, "onSuccess");
  EXPECT_EQ(FolderEntries(saves), std::vector<std::string>{"1_Castle.mcpack"});
}

TEST_F(DesktopMinecraftPluginTest, BadRequestsEndInOnErrorAndWriteNothing) {
  struct Case {
    std::string staged;
    std::string saveName;
    std::string authority;
    // A part of the expected text; the full message may also hold details such as the path.
    const char* message;
  };
  const std::string authority = std::string(ApplicationId) + ".provider";
  // The third row names a folder, which exists but is not a file. The name with a zero byte is
  // given its length of 10, since a plain literal would end at "Castle" and be a valid name. The
  // last row is the application id without ".provider".
  const Case cases[] = {
      {(temp / "private/addons/missing.mcpack").string(), "Castle.mcpack", authority, "Staged file not found"},
      {"private/addons/1_Castle.mcpack", "Castle.mcpack", authority, "not absolute"},
      {temp.Path().string(), "Castle.mcpack", authority, "Staged file not found"},
      {staged.string(), "../Castle.mcpack", authority, "not a plain file name"},
      {staged.string(), "sub/Castle.mcpack", authority, "not a plain file name"},
      {staged.string(), "..", authority, "not a plain file name"},
      {staged.string(), "a\\b.mcpack", authority, "not a plain file name"},
      {staged.string(), std::string("Castle\0.sh", 10), authority, "not a plain file name"},
      {staged.string(), "Castle.mcpack", "org.example.other.provider", "authority"},
      {staged.string(), "Castle.mcpack", ApplicationId, "authority"},
  };
  // The callback keeps the reports of all the cases, so the number to wait for grows by one each
  // time.
  std::size_t reports = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.staged + " | " + c.saveName + " | " + c.authority);
    ApplyMod(c.staged, c.saveName, c.authority);
    std::vector<RecordingCallback::Call> calls = callback->WaitFor(++reports);
    ASSERT_EQ(calls.size(), reports);
    EXPECT_EQ(calls.back().method, "onError");
    ASSERT_EQ(calls.back().arguments.size(), 1U);
    EXPECT_NE(calls.back().arguments[0].find(c.message), std::string::npos) << calls.back().arguments[0];
    EXPECT_NE(calls.back().thread, std::this_thread::get_id());
    // The same text must reach the log as an error, not only the callback.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
  }
  // Nothing landed in the save folder or beside it.
  EXPECT_TRUE(FolderEntries(saves).empty());
  // Not even the save folder has been created: the listing shows only "private".
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"private"});
  EXPECT_EQ(FolderEntries(temp / "private/addons"), std::vector<std::string>{"1_Castle.mcpack"});
}

TEST_F(DesktopMinecraftPluginTest, DestroyingThePluginWaitsForItsSaves) {
  ApplyMod(staged, "Castle.mcpack");
  // Drops the last reference, so the destructor runs here, on the test's thread.
  plugin.reset();
  // The destructor joined the save thread, so its report is already there.
  std::vector<RecordingCallback::Call> calls = callback->WaitFor(0);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].method, "onSuccess");
}

TEST_F(DesktopMinecraftPluginTest, ContractViolationsThrowJavaErrors) {
  struct Case {
    const char* method;
    JavaArguments arguments;
  };
  // Wrong number of arguments, wrong type, a null or foreign callback, and an Init object that is
  // not the activity. "applyMod" shows that method names are case-sensitive.
  const Case cases[] = {
      {"ApplyMod", {std::string("a"), std::string("b")}},
      {"ApplyMod", {std::string("a"), 2, std::string("c")}},
      {"IsMcpeInstalled", {true}},
      {"IsAppInstalled", {}},
      {"OpenAppByName", {7}},
      {"SetCallbacks", {JavaProxyRef(std::make_shared<RecordingCallback>("org.example.OtherCallback"))}},
      {"SetCallbacks", {JavaProxyRef()}},
      {"Init", {std::string("not an activity")}},
      {"Init", {JavaObjectRef(plugin)}},
      {"applyMod", {}},
      {"Uninstall", {}},
  };
  // These errors are thrown out of the call itself, while an ApplyMod with well-typed but unusable
  // values reports through onError.
  for (const Case& c : cases) EXPECT_THROW(Call(c.method, c.arguments), JavaError) << c.method;

  // The fixture's plugin has already been through Init, so a second object is needed to see the
  // state before it.
  JavaObjectRef fresh = bridge.NewObject(PluginClass);
  for (const char* method : {"SetCallbacks", "IsMcpeInstalled", "ApplyMod"}) {
    EXPECT_THROW(bridge.CallStatic(fresh, method, {}), JavaError) << method << " before Init";
  }
  EXPECT_THROW(bridge.NewObject("org.kerrow.bridge.Missing"), JavaError);
  EXPECT_THROW(bridge.CallStatic(nullptr, "Init", {}), JavaError);
  // The activity is a valid object, but it is not the plugin and has no Init.
  EXPECT_THROW(bridge.CallStatic(bridge.CurrentActivity(), "Init", {}), JavaError);
  // The argument is right here; what is wrong is asking for a bool from a method that returns
  // nothing.
  EXPECT_THROW(bridge.CallStatic<bool>(plugin, "OpenAppByName", {std::string("x")}), JavaError);
}

TEST_F(DesktopMinecraftPluginTest, GameDetectionFollowsTheSettingAndTheLauncherFolders) {
  struct Case {
    const char* setting;  // nullptr: not set
    const char* launcherFolder;  // under $HOME; nullptr: none
    bool installed;
  };
  // An explicit "true" or "false" wins over what is on disk. Unset, "auto" and a value that is
  // none of these, such as "sometimes", all go by the launcher folders.
  const Case cases[] = {
      {nullptr, nullptr, false},
      {nullptr, ".local/share/mcpelauncher", true},
      {nullptr, ".var/app/io.mrarm.mcpelauncher/data/mcpelauncher", true},
      {nullptr, ".local/share/other-launcher", false},
      {"auto", nullptr, false},
      {"auto", ".local/share/mcpelauncher", true},
      {"true", nullptr, true},
      {"false", ".local/share/mcpelauncher", false},
      {"sometimes", ".local/share/mcpelauncher", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "unset") + " / " + (c.launcherFolder ? c.launcherFolder : "none"));
    // Folders made for the previous case would otherwise still count.
    std::filesystem::remove_all(home);
    if (c.launcherFolder) std::filesystem::create_directories(home / c.launcherFolder);
    // Starts from empty settings, so that an unset row does not inherit the value of the row
    // before.
    settings = engine::Settings();
    if (c.setting) settings.SetFromAssignment(std::string("game.installed=") + c.setting);
    EXPECT_EQ(bridge.CallStatic<bool>(plugin, "IsMcpeInstalled"), c.installed);
    EXPECT_EQ(bridge.CallStatic<bool>(plugin, "IsAppInstalled", {std::string("com.mojang.minecraftpe")}),
              c.installed);
    // Holds even when the setting is "true": only the game's own package name is answered from the
    // detection.
    EXPECT_FALSE(bridge.CallStatic<bool>(plugin, "IsAppInstalled", {std::string("com.example.other")}));
  }
  // With XDG_DATA_HOME set, the launcher's data folder is looked for there too.
  settings = engine::Settings();
  // Takes the launcher folder of the last case away, so only the XDG folder can give a yes.
  std::filesystem::remove_all(home);
  environment.Set("XDG_DATA_HOME", (temp / "data").string());
  std::filesystem::create_directories(temp / "data/mcpelauncher");
  EXPECT_TRUE(bridge.CallStatic<bool>(plugin, "IsMcpeInstalled"));
  // A configured game data folder counts when it is there.
  std::filesystem::remove_all(temp / "data/mcpelauncher");
  // The setting alone is not enough: the answer stays false until the folder exists.
  settings.Set("game.dataFolder", (temp / "game/com.mojang").string());
  EXPECT_FALSE(bridge.CallStatic<bool>(plugin, "IsMcpeInstalled"));
  std::filesystem::create_directories(temp / "game/com.mojang");
  EXPECT_TRUE(bridge.CallStatic<bool>(plugin, "IsMcpeInstalled"));
}

TEST_F(DesktopMinecraftPluginTest, SaveFolderDefaultsToTheDownloadFolder) {
  // SaveFolder is a C++ method of the plugin class, so the object behind the bridge reference is
  // needed.
  auto* desktop = dynamic_cast<DesktopMinecraftPlugin*>(plugin.get());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->SaveFolder(), saves);
  // "~" stands for HOME, which the fixture has set to the temporary home.
  settings.Set("saveFolder", "~/Mods");
  EXPECT_EQ(desktop->SaveFolder(), home / "Mods");
  settings.Set("saveFolder", "");
  EXPECT_EQ(desktop->SaveFolder(), home / "Downloads");
  // The folder is worked out anew on each call, so a file that appears later is used. $HOME inside
  // its value is expanded: "$HOME/Fetched" gives home/Fetched.
  temp.WriteFile("home/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  EXPECT_EQ(desktop->SaveFolder(), home / "Fetched");

  // A real save has to use the same folder, and create it, since nothing has made home/Fetched so
  // far.
  ApplyMod(staged, "Castle.mcpack");
  ASSERT_EQ(callback->WaitFor(1).at(0).method, "onSuccess");
  EXPECT_EQ(ReadFile(home / "Fetched/Castle.mcpack"), "castle add-on bytes");
}

TEST_F(DesktopMinecraftPluginTest, NumberedNamesGoBeforeTheExtension) {
  struct Case {
    std::string name;
    int number;
    std::string expected;
  };
  // Number 0 leaves the name alone. The split is at the last dot, so "Forest_Pack.hd .zip" keeps
  // ".hd" in front of the number. A dot at the very start begins no extension, so ".hidden" gets
  // its number at the end, while " .zip" has a single space as its stem.
  const Case cases[] = {
      {"Name.mcpack", 0, "Name.mcpack"},        {"Name.mcpack", 1, "Name (1).mcpack"},
      {"Name.mcpack", 12, "Name (12).mcpack"},  {"Forest_Pack.hd .zip", 2, "Forest_Pack.hd  (2).zip"},
      {"NoExtension", 1, "NoExtension (1)"},    {".hidden", 1, ".hidden (1)"},
      {" .zip", 1, "  (1).zip"},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopMinecraftPlugin::NumberedName(c.name, c.number), c.expected);
}

TEST_F(DesktopMinecraftPluginTest, OpenAppByNameStartsTheLauncherForTheGameOnly) {
  RecorderScript launcher(temp);
  settings.Set("game.launcher", launcher.Script().string());
  // Another package starts nothing and leaves only a warning. The launcher's record below would
  // show an extra call otherwise.
  Call("OpenAppByName", {std::string("com.example.other")});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "com.example.other"));
  Call("OpenAppByName", {std::string("com.mojang.minecraftpe")});
  // The launcher runs on its own; wait until its record appears.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The call does not wait for the launcher, so the record is polled, for at most 30 seconds.
  while (launcher.Calls().empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One inner list that is empty: started exactly once, with no arguments.
  EXPECT_EQ(launcher.Calls(), std::vector<std::vector<std::string>>{{}});

  settings.Set("game.launcher", (temp / "no-such-launcher").string());
  // A launcher that cannot be started must not throw. The error is already logged when the call
  // returns, so no waiting is needed here.
  Call("OpenAppByName", {std::string("com.mojang.minecraftpe")});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no-such-launcher"));
}

}  // namespace

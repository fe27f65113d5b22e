/*
 * Answers the static Java calls of the plugin class by name: Init must come first, then the
 * callback, the game checks, launching and ApplyMod can be used. ApplyMod gathers all a save needs
 * into a SaveJob and gives it to a worker thread, which copies the staged file into the save
 * folder and reports the outcome through the callback. Workers share nothing with the plugin but a
 * done flag each, and the plugin joins finished ones at the next ApplyMod and the rest in its
 * destructor.
 */
#include "platform/DesktopMinecraftPlugin.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/MainLoopDispatcher.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ChildProcess.h"
#include "platform/GameDataFolder.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// Enough for any real folder; a folder holding this many copies points at a fault, not a user.
constexpr int MaxNumberedCopies = 10000;

// Everything a save needs, held by value, so the worker reads neither the plugin nor the settings.
struct SaveJob {
  std::filesystem::path staged;
  std::string saveName;
  std::string authority;
  std::string expectedAuthority;
  std::filesystem::path folder;
};

void ExpectArgumentCount(const JavaArguments& arguments, std::size_t count, std::string_view method) {
  if (arguments.size() != count) {
    throw JavaError(std::string(method) + ": expects " + std::to_string(count) + " arguments, got " +
                    std::to_string(arguments.size()));
  }
}

// The copy lands under the first free numbered name; the no-replace rename settles a race with
// another save of the same name.
std::filesystem::path Save(const SaveJob& job) {
  // The authority must be the application id from Init followed by ".provider"; for an id of
  // "com.example" that is "com.example.provider".
  if (job.authority != job.expectedAuthority) {
    throw std::runtime_error("Unknown content provider authority -> " + job.authority);
  }
  std::string name = job.saveName.empty() ? job.staged.filename().string() : job.saveName;
  // Checked before the name is joined to the folder, since a name with path parts could lead out
  // of it.
  if (!Paths::IsPlainFileName(name)) {
    throw std::runtime_error("Save name is not a plain file name -> " + name);
  }
  if (!job.staged.is_absolute()) {
    throw std::runtime_error("Staged file path is not absolute -> " + job.staged.string());
  }
  if (!std::filesystem::is_regular_file(job.staged)) {
    throw std::runtime_error("Staged file not found -> " + job.staged.string());
  }
  std::filesystem::create_directories(job.folder);
  // The content is copied once; only the rename is repeated below. If no name is free or an error
  // is thrown, the writer's destructor removes the temporary file.
  AtomicFileWriter writer(job.folder);
  writer.CopyFrom(job.staged);
  for (int number = 0; number < MaxNumberedCopies; ++number) {
    std::filesystem::path target = job.folder / DesktopMinecraftPlugin::NumberedName(name, number);
    // If "pack.mcaddon" and "pack (1).mcaddon" exist, two attempts return false and the third
    // saves "pack (2).mcaddon".
    if (writer.CommitNew(target)) return target;
  }
  throw std::runtime_error("No free file name left for -> " + name);
}

// Called on the worker thread, so the callback is invoked there too. A missing callback or method
// is only logged, as the save is already decided.
void Report(const JavaProxyRef& callback, std::string_view method, const std::vector<std::string>& arguments) {
  if (!callback) {
    engine::Log::Error("ApplyMod has no callback to report to -> " + std::string(method));
  } else if (!callback->Invoke(method, arguments)) {
    engine::Log::Error("ApplyMod callback does not implement -> " + std::string(method));
  }
}

// Runs as the body of a worker thread, where an escaping exception would end the whole program;
// failures of Save are therefore turned into text for onError.
void RunSave(const SaveJob& job, const JavaProxyRef& callback) {
  std::filesystem::path saved;
  std::string error;
  try {
    saved = Save(job);
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  if (error.empty()) {
    engine::Log::Info("Add-on saved -> " + saved.string());
    Report(callback, "onSuccess", {});
  } else {
    engine::Log::Error("ApplyMod failed -> " + error);
    Report(callback, "onError", {error});
  }
}

}  // namespace

DesktopMinecraftPlugin::DesktopMinecraftPlugin(const engine::Settings& settings) : settings(settings) {}

// Blocks until the running saves have ended; destroying a std::thread that is still joinable would
// terminate the program.
DesktopMinecraftPlugin::~DesktopMinecraftPlugin() {
  for (Worker& worker : workers) worker.thread.join();
}

void DesktopMinecraftPlugin::Register(JavaBridge& bridge, const engine::Settings& settings) {
  // The factory and each plugin it makes keep a reference to settings, so settings must outlive
  // both.
  bridge.RegisterClass(std::string(JavaClassName),
                       [&settings] { return std::make_shared<DesktopMinecraftPlugin>(settings); });
}

JavaValue DesktopMinecraftPlugin::CallStatic(std::string_view method, const JavaArguments& arguments) {
  if (method == "Init") {
    ExpectArgumentCount(arguments, 1, method);
    // The cast yields null for an object of another class, which the next line turns into a
    // JavaError.
    auto activity = std::dynamic_pointer_cast<JavaActivity>(JavaArgument<JavaObjectRef>(arguments, 0, method));
    if (!activity) throw JavaError("Init: argument 1 is not an activity");
    applicationId = activity->ApplicationId();
    initialised = true;
    return {};
  }
  // Stands before all other names, so even an unknown method reports the missing Init first.
  RequireInit(method);
  if (method == "SetCallbacks") {
    ExpectArgumentCount(arguments, 1, method);
    const JavaProxyRef& proxy = JavaArgument<JavaProxyRef>(arguments, 0, method);
    if (!proxy || proxy->InterfaceName() != CallbackInterfaceName) {
      throw JavaError("SetCallbacks: argument 1 does not implement " + std::string(CallbackInterfaceName));
    }
    // Affects later saves only; a running worker keeps the proxy it was started with.
    callback = proxy;
    return {};
  }
  if (method == "IsMcpeInstalled") {
    ExpectArgumentCount(arguments, 0, method);
    return IsGameInstalled();
  }
  if (method == "IsAppInstalled") {
    ExpectArgumentCount(arguments, 1, method);
    // Any other package name is answered with false before the settings or folders are looked at.
    return JavaArgument<std::string>(arguments, 0, method) == GamePackageName && IsGameInstalled();
  }
  if (method == "OpenAppByName") {
    ExpectArgumentCount(arguments, 1, method);
    const std::string& package = JavaArgument<std::string>(arguments, 0, method);
    if (package == GamePackageName) {
      OpenGame();
    } else {
      engine::Log::Warning("No desktop application for package -> " + package);
    }
    return {};
  }
  if (method == "ApplyMod") {
    ExpectArgumentCount(arguments, 3, method);
    ApplyMod(JavaArgument<std::string>(arguments, 0, method), JavaArgument<std::string>(arguments, 1, method),
             JavaArgument<std::string>(arguments, 2, method));
    return {};
  }
  throw JavaError("No such static method in " + std::string(JavaClassName) + ": " + std::string(method));
}

void DesktopMinecraftPlugin::RequireInit(std::string_view method) const {
  if (!initialised) throw JavaError(std::string(method) + ": Init has not been called");
}

// "true" and "false" override the search. Any other value ends in the automatic check, which
// accepts either a launcher's data folder or an existing configured folder.
bool DesktopMinecraftPlugin::IsGameInstalled() const {
  std::string mode = settings.GetString(std::string(GameInstalledKey), "auto");
  if (mode == "true") return true;
  if (mode == "false") return false;
  if (mode != "auto") engine::Log::Warning("Unknown game.installed value, using auto -> " + mode);
  // A configured game folder counts as the game when it is there, like a launcher's folder.
  std::optional<std::filesystem::path> folder = GameDataFolder::Find(settings);
  // With an error code, a folder that cannot be examined counts as absent instead of throwing.
  std::error_code error;
  return GameDataFolder::FindLauncherDataFolder().has_value() || (folder && std::filesystem::is_directory(*folder, error));
}

std::filesystem::path DesktopMinecraftPlugin::SaveFolder() const { return SaveFolderFor(settings); }

// Static, so that RemoveLeftovers can find the same folder without a plugin instance.
std::filesystem::path DesktopMinecraftPlugin::SaveFolderFor(const engine::Settings& settings) {
  std::string configured = settings.GetString(std::string(SaveFolderKey));
  return configured.empty() ? Paths::DownloadFolder() : Paths::ExpandUserPath(configured);
}

int DesktopMinecraftPlugin::RemoveLeftovers(const engine::Settings& settings) {
  // The save folder is the user's (often a link to another disk), so a link in its place is
  // followed; entries inside it never are.
  return AtomicFileWriter::RemoveLeftovers(SaveFolderFor(settings), true);
}

// Only the last dot starts the extension: "a.tar.gz" with 1 becomes "a.tar (1).gz", and ".hidden"
// becomes ".hidden (1)". Number 0 keeps the name as it is.
std::string DesktopMinecraftPlugin::NumberedName(const std::string& name, int number) {
  if (number == 0) return name;
  std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string::npos || dot == 0) dot = name.size();
  return name.substr(0, dot) + " (" + std::to_string(number) + ")" + name.substr(dot);
}

void DesktopMinecraftPlugin::ApplyMod(const std::string& stagedPath, const std::string& saveName,
                                      const std::string& authority) {
  JoinFinishedWorkers();
  // Built on the calling thread, so a later change of the settings does not affect this save.
  SaveJob job{stagedPath, saveName, authority, applicationId + ".provider", SaveFolder()};
  // Shared by the worker's entry and its thread, since the entry may move within the vector while
  // the thread runs.
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The thread holds copies only, never the plugin, so the plugin can always join it. Its result
  // counts as outside work, which simulated runs wait for.
  std::thread thread([job = std::move(job), proxy = callback, done, work = engine::MainLoopDispatcher::BeginOutsideWork()]() mutable {
    RunSave(job, proxy);
    // Released only after the callback has been invoked, so waiting for outside work covers the
    // report as well.
    work.reset();
    done->store(true);
  });
  workers.push_back({std::move(thread), std::move(done)});
}

// Joins only threads whose flag is set; these have nothing left to do but return, so the caller is
// hardly held up.
void DesktopMinecraftPlugin::JoinFinishedWorkers() {
  std::erase_if(workers, [](Worker& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();
    return true;
  });
}

void DesktopMinecraftPlugin::OpenGame() const {
  // The handle can be dropped at once, as the child is reaped by its own thread; a failed start is
  // logged by Spawn and not passed to the caller.
  ChildProcess::Spawn({ProgramSetting(settings, GameLauncherKey, DefaultLauncher)});
}

}  // namespace platform

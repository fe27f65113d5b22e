#include "services/catalogue/MinecraftPlugin.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/Preferences.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileOpener.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"

namespace app {
namespace {

// One instance of each for the whole run: what a proxy does before its handlers are set.
const std::function<void()>& IgnoreSuccess() {
  static const std::function<void()> handler = [] {};
  return handler;
}
const std::function<void(std::string)>& IgnoreError() {
  static const std::function<void(std::string)> handler = [](const std::string&) {};
  return handler;
}

// The plugin calls from its own thread; handlers touch screens, so they wait for the main loop.
void PostReport(std::function<void()> report) {
  if (engine::MainLoopDispatcher* dispatcher = engine::MainLoopDispatcher::Instance()) {
    dispatcher->Post(std::move(report));
  } else {
    engine::Log::Error("Installer plugin report dropped: no MainLoopDispatcher in the scene");
  }
}

// Names reach the log; a NUL would cut the line short.
std::string Printable(const std::string& name) {
  std::string text;
  for (char c : name) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return text;
}

[[noreturn]] void FailStaging(const std::string& modName, const std::string& reason) {
  std::string text = "Cannot stage add-on -> " + Printable(modName) + ": " + reason;
  engine::Log::Error(text);
  throw StagingError(text);
}


}  // namespace

McPluginCallback::McPluginCallback()
    : platform::JavaProxy(std::string(JavaInterfaceName)), OnOperationSuccess(IgnoreSuccess()),
      OnOperationError(IgnoreError()) {}

void McPluginCallback::onSuccess() {
  PostReport([handler = OnOperationSuccess] { handler(); });
}

void McPluginCallback::onError(std::string errorMessage) {
  PostReport([handler = OnOperationError, message = std::move(errorMessage)] { handler(message); });
}

bool McPluginCallback::Invoke(std::string_view method, const std::vector<std::string>& arguments) {
  if (method == "onSuccess") {
    onSuccess();
    return true;
  }
  if (method == "onError") {
    onError(arguments.empty() ? std::string() : arguments.front());
    return true;
  }
  return false;
}

void MinecraftPlugin::SetServices(const InstallerServices& value) {
  services = value;
  isDestroying = false;
}

MinecraftPlugin* MinecraftPlugin::Instance() {
  if (instance == nullptr && !isDestroying) {
    if (!services.javaBridge || !services.paths || !services.httpClient || !services.fileOpener) {
      throw std::logic_error("MinecraftPlugin: installer services are not set");
    }
    engine::MainLoop* loop = engine::MainLoop::CurrentOrNull();
    if (loop == nullptr) throw std::logic_error("MinecraftPlugin: no main loop is running");
    engine::SceneObject& object = loop->GetScene().Root().CreateChild(std::string(ObjectName));
    instance = &object.AddComponent<MinecraftPlugin>();
  }
  return instance;
}

platform::JavaBridge& MinecraftPlugin::Bridge() const { return *services.javaBridge; }

std::filesystem::path MinecraftPlugin::PackagedAddonsFolder() const {
  return services.paths->PackagedDataFolder() / AddonsFolderName;
}

void MinecraftPlugin::OnCreate() {
  persistPath = services.paths->PrivateDataFolder().string();
  addonsPath = (std::filesystem::path(persistPath) / AddonsFolderName).string() + "/";
  const std::shared_ptr<platform::JavaActivity>& activity = Bridge().CurrentActivity();
  try {
    minecraftPlugin = Bridge().NewObject(PluginClassName);
    Bridge().CallStatic(minecraftPlugin, "Init", {platform::JavaObjectRef(activity)});
  } catch (const std::exception& error) {
    // Without a working plugin every later plugin call fails on the null object.
    minecraftPlugin.reset();
    engine::Log::Error("Installer plugin unavailable -> " + std::string(error.what()));
  }
}

void MinecraftPlugin::OnDestroy() {
  isDestroying = true;
  if (instance == this) instance = nullptr;
  // The desktop plugin waits here for saves still running; their reports go to the dispatcher.
  minecraftPlugin.reset();
}

void MinecraftPlugin::SetCallbacks(std::function<void()> onSuccess, std::function<void(std::string)> onError) {
  auto proxy = std::make_shared<McPluginCallback>();
  proxy->OnOperationSuccess = std::move(onSuccess);
  proxy->OnOperationError = std::move(onError);
  Bridge().CallStatic(minecraftPlugin, "SetCallbacks", {platform::JavaProxyRef(proxy)});
}

bool MinecraftPlugin::CheckMcpeInstalled() { return Bridge().CallStatic<bool>(minecraftPlugin, "IsMcpeInstalled"); }

bool MinecraftPlugin::CheckAppInstalled(const std::string& packageName) {
  return Bridge().CallStatic<bool>(minecraftPlugin, "IsAppInstalled", {packageName});
}

void MinecraftPlugin::OpenApp(const std::string& packageName) {
  Bridge().CallStatic(minecraftPlugin, "OpenAppByName", {packageName});
}

std::filesystem::path MinecraftPlugin::StageForOpening(const std::string& modName) {
  MoveModToPersistFolder(modName);
  std::error_code error;
  std::filesystem::path staged = std::filesystem::absolute(StagedPath(modName), error);
  return error ? std::filesystem::path(StagedPath(modName)) : staged.lexically_normal();
}

platform::OpenResult MinecraftPlugin::AddModFromApp(const std::string& modName) {
  const std::filesystem::path staged = StageForOpening(modName);
  // An opener that cannot start leaves the user with nothing; the caller must hear of it.
  platform::OpenResult result = services.fileOpener->Open(staged);
  if (!result) throw std::runtime_error("the file opener could not open " + StagedPath(modName));
  return result;
}

void MinecraftPlugin::AddModFromAppManually(const std::string& modName, const std::string& saveFileName) {
  MoveModToPersistFolder(modName);
  CallAddModNative(modName, saveFileName);
}

void MinecraftPlugin::AddModFromNetwork(const std::string& url, const std::string& modName) {
  // The name becomes a path under the staging folder.
  if (!platform::Paths::IsPlainFileName(modName)) {
    engine::Log::Error("Mod download refused, not a plain file name -> " + Printable(modName));
    OnDownloadCompleted.Invoke(false);
    return;
  }
  try {
    CheckDirectory();
  } catch (const std::exception& error) {
    engine::Log::Error("Mod download has no staging folder -> " + std::string(error.what()));
    OnDownloadCompleted.Invoke(false);
    return;
  }
  std::error_code error;
  if (std::filesystem::exists(StagedPath(modName), error)) {
    CallAddModNative(modName, "");
    return;
  }
  DownloadMod(url, modName, [this, modName](bool written) {
    OnDownloadCompleted.Invoke(written);
    if (!written) return;
    engine::Prefs().SetString(LastModNameKey, modName);
    CallAddModNative(modName, "");
  });
}

void MinecraftPlugin::CallAddModNative(const std::string& modName, const std::string& saveFileName) {
  std::string authority = Bridge().ApplicationId() + std::string(ProviderSuffix);
  Bridge().CallStatic(minecraftPlugin, "ApplyMod", {StagedPath(modName), saveFileName, authority});
}

void MinecraftPlugin::MoveModToPersistFolder(const std::string& modName) {
  // Catalogue names become paths under the staging folder.
  if (!platform::Paths::IsPlainFileName(modName)) FailStaging(modName, "not a plain file name");
  try {
    MoveToPersistFolderInternal(modName);
  } catch (const std::exception& error) {
    FailStaging(modName, error.what());
  }
}

// The copy is written beside its target and renamed onto it, so the name never shows a part of a
// file, and a failed copy keeps the old one. It is a scratch copy, made again from the packaged file
// on every install, so it does not wait for the disk.
void MinecraftPlugin::MoveToPersistFolderInternal(const std::string& modName) {
  const std::filesystem::path source = PackagedAddonsFolder() / modName;
  const std::filesystem::path target = StagedPath(modName);
  CheckDirectory();
  platform::AtomicFileWriter writer(addonsPath, platform::AtomicFileWriter::Sync::None);
  writer.CopyFrom(source);
  // Renaming over an existing file makes ext4 start writing the new data out at once; removing
  // the old copy first keeps staging as fast as a plain copy.
  std::filesystem::remove(target);
  writer.Commit(target);
}

void MinecraftPlugin::CheckDirectory() {
  // Without the trailing slash, so that a link in the folder's place is seen as the link it is:
  // writing through it would replace files wherever it points.
  const std::filesystem::path folder = std::filesystem::path(persistPath) / AddonsFolderName;
  std::filesystem::create_directories(folder);
  std::filesystem::file_status status = std::filesystem::symlink_status(folder);
  if (std::filesystem::is_symlink(status)) {
    throw std::runtime_error("the staging folder is a link, not a folder -> " + folder.string());
  }
  if (!std::filesystem::is_directory(status)) {
    throw std::runtime_error("the staging folder is not a folder -> " + folder.string());
  }
}

void MinecraftPlugin::DownloadMod(const std::string& url, const std::string& modName,
                                  std::function<void(bool)> onComplete) {
  StartRoutine(FileDownloader(url, StagedPath(modName), std::move(onComplete)));
}

// The transfer is driven every frame, so throughput does not hang on the progress interval.
engine::Routine MinecraftPlugin::FileDownloader(std::string url, std::string path,
                                                std::function<void(bool)> onComplete) {
  platform::HttpClient& http = *services.httpClient;
  // Stopping the routine drops the request, which cancels it and removes its temporary file.
  platform::HttpRequest request = http.Download(url, path);
  double nextProgress = engine::GetTime().time;
  while (!request.IsDone()) {
    if (engine::GetTime().time >= nextProgress) {
      OnDownloadProgress.Invoke(request.Progress());
      nextProgress = engine::GetTime().time + ProgressInterval;
    }
    co_await engine::WaitNextFrame{};
    http.Poll();
  }
  const bool written = request.Succeeded();
  if (!written) engine::Log::Error("Mod download failed -> " + url + ": " + request.ErrorText());
  onComplete(written);
}

}  // namespace app

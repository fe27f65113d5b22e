#pragma once
// The application's one game library: made for the game folder in use when first asked, kept
// current without a restart. It reads again after our own changes (Refresh), when the window
// regains focus, and when the packs folders change: inotify tells at once where it is available,
// else a look every few seconds (a rescan that finds nothing new costs a few stat calls).
// With notifications a thread of its own waits for them and wakes the main loop (a window that
// sleeps while idle); it never reads them itself: that is Update's, on the main thread.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Settings.h"
#include "engine/Signal.h"
#include "platform/FolderWatch.h"
#include "platform/GameLibrary.h"

namespace app {

class GameLibraryService {
 public:
  // Without inotify, how often the folders are looked at.
  static constexpr double PollSeconds = 2.0;

  // `notifications` false leaves change notifications aside (as where the system has none).
  GameLibraryService(const engine::Settings& settings, std::filesystem::path privateDataFolder,
                     std::string language = platform::LanguageOfEnvironment(), bool notifications = true);
  ~GameLibraryService();
  GameLibraryService(const GameLibraryService&) = delete;
  GameLibraryService& operator=(const GameLibraryService&) = delete;

  // Null when no game data folder is found (or it does not exist yet).
  platform::GameLibrary* Library();
  // Reads what changed; raises OnChanged when something did. After every change of ours.
  void Refresh();
  // Once a frame: `now` in seconds of frame time.
  void Update(double now, bool focusGained);
  // Names of packs whose names are keys follow the interface language ("de_DE").
  void SetLanguage(const std::string& language);
  bool Watching() const { return notifications && watch.Available(); }
  // The frame time of the next look without notifications (the main loop must have a frame then);
  // none with notifications (they wake the loop) or without a game folder.
  std::optional<double> NextLook() const;

  engine::Signal<> OnChanged;

 private:
  void Rewatch();
  void StartWaker();
  void WakerLoop(int watchDescriptor);
  void ChangesRead();

  const engine::Settings& settings;
  std::filesystem::path privateDataFolder;
  std::string language;
  std::optional<std::filesystem::path> folder;
  std::unique_ptr<platform::GameLibrary> library;
  platform::FolderWatch watch;
  bool notifications = true;
  double lastLook = 0;
  std::uint64_t watchedGeneration = 0;
  std::uint64_t announcedGeneration = 0;

  // The waker: it waits on the watch's descriptor and on `stopSignal` (an eventfd), wakes the main
  // loop when a change is there, then waits until Update has read it before it waits again.
  std::mutex wakerMutex;
  std::condition_variable changesRead;
  bool awaitingRead = false;
  bool stopping = false;
  int stopSignal = -1;
  std::thread waker;
};

}  // namespace app

/*
 * Finds the game folder, holds one scanned library for it and turns changes on disk into
 * OnChanged. Update calls Refresh when the watch, the focus or the slow timer gives cause; Refresh
 * rescans, watches the folders anew through Rewatch when the generation moved, then raises the
 * signal. The waker thread just polls descriptors: it wakes the main loop and sleeps until Update
 * calls ChangesRead. The two threads share awaitingRead and stopping, both guarded by wakerMutex.
 */
#include "services/library/GameLibraryService.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "engine/Log.h"
#include "engine/MainLoopDispatcher.h"
#include "platform/GameDataFolder.h"
#include "platform/PackManifest.h"

namespace app {

GameLibraryService::GameLibraryService(const engine::Settings& settings, std::filesystem::path privateDataFolder,
                                       std::string language, bool notifications)
    : settings(settings), privateDataFolder(std::move(privateDataFolder)), language(std::move(language)), notifications(notifications) {}

GameLibraryService::~GameLibraryService() {
  // The thread may be blocked in poll, which the write to stopSignal ends, or on changesRead,
  // which the notify ends, so both are needed. The descriptor is closed after the join because the
  // thread polls it until then.
  if (waker.joinable()) {
    {
      std::lock_guard lock(wakerMutex);
      stopping = true;
    }
    changesRead.notify_all();
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(stopSignal, &one, sizeof one);
    waker.join();
  }
  if (stopSignal >= 0) ::close(stopSignal);
}

void GameLibraryService::StartWaker() {
  if (waker.joinable() || !Watching()) return;
  stopSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopSignal < 0) {
    engine::Log::Warning("Game folder changes show only when the window is used (no event descriptor)");
    return;
  }
  waker = std::thread(&GameLibraryService::WakerLoop, this, watch.Descriptor());
}

void GameLibraryService::WakerLoop(int watchDescriptor) {
  for (;;) {
    pollfd waits[2] = {{watchDescriptor, POLLIN, 0}, {stopSignal, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if ((waits[0].revents & POLLIN) == 0) {
      if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
      continue;
    }
    {
      std::lock_guard lock(wakerMutex);
      if (stopping) return;
      awaitingRead = true;
    }
    // Only a wake-up (no post: this service outlives the loop and its dispatcher); the frame it
    // brings reads the change in Update.
    engine::MainLoopDispatcher::WakeHost();
    // The watch's descriptor stays readable until Update reads it, so polling again at once would
    // return at once and spin.
    std::unique_lock lock(wakerMutex);
    changesRead.wait(lock, [this] { return !awaitingRead || stopping; });
    if (stopping) return;
  }
}

void GameLibraryService::ChangesRead() {
  if (!waker.joinable()) return;
  {
    std::lock_guard lock(wakerMutex);
    if (!awaitingRead) return;
    awaitingRead = false;
  }
  changesRead.notify_all();
}

platform::GameLibrary* GameLibraryService::Library() {
  std::optional<std::filesystem::path> found = platform::GameDataFolder::Find(settings);
  std::error_code error;
  if (found && !std::filesystem::is_directory(*found, error)) found.reset();
  // The second test tries again when the folder is the same but no library is held, as after a
  // constructor that threw: folder is assigned before the library is made.
  if (found != folder || (found && !library)) {
    folder = found;
    library.reset();
    if (folder) {
      library = std::make_unique<platform::GameLibrary>(*folder, privateDataFolder, language);
      library->Scan();
      Rewatch();
    }
  }
  return library.get();
}

void GameLibraryService::Rewatch() {
  if (!library) return;
  std::vector<std::filesystem::path> folders = {library->Folder()};
  for (platform::PackType type : {platform::PackType::Behavior, platform::PackType::Resource, platform::PackType::Skin}) {
    folders.push_back(library->Folder() / platform::PackFolderName(type));
  }
  folders.push_back(library->Folder() / (library->IsDedicatedServer() ? "worlds" : "minecraftWorlds"));
  for (const platform::LibraryWorld& world : library->Worlds()) folders.push_back(world.folder);
  // A pack rewritten in place (its manifest) shows in its own folder.
  for (const platform::LibraryPack& pack : library->Packs()) folders.push_back(pack.folder);
  if (!notifications) return;
  if (!watch.Watch(folders)) engine::Log::Info("Game folder changes are looked for every few seconds (no change notifications)");
  watchedGeneration = library->Generation();
  StartWaker();
}

void GameLibraryService::Refresh() {
  // Kept for comparison only and not to be dereferenced later: Library may destroy the object it
  // points to.
  platform::GameLibrary* before = library.get();
  platform::GameLibrary* current = Library();
  bool changed = current != before;
  if (current) {
    // If a command of ours moved the generation from 4 to 5, Rescan finds nothing new, yet 5
    // differs from the announced 4 and listeners still hear of it.
    current->Rescan();
    // Our own changes read the folder again themselves: what counts is what was announced.
    if (current->Generation() != announcedGeneration) changed = true;
    if (current->Generation() != watchedGeneration) Rewatch();
    announcedGeneration = current->Generation();
  }
  if (changed) OnChanged.Invoke();
}

void GameLibraryService::Update(double now, bool focusGained) {
  bool look = Watching() && watch.Changed();
  if (focusGained) look = true;
  // With a last look at 10.0 the next is due at 12.0, the same sum NextLook gives the main loop.
  if (!Watching() && now - lastLook >= PollSeconds) look = true;
  if (look) {
    lastLook = now;
    Refresh();
  }
  // After the refresh: what watching anew queued is read by then, and anything later wakes again.
  ChangesRead();
}

std::optional<double> GameLibraryService::NextLook() const {
  if (Watching() || !library) return std::nullopt;
  return lastLook + PollSeconds;
}

void GameLibraryService::SetLanguage(const std::string& code) {
  if (code == language) return;
  language = code;
  if (library) {
    // With no library held, Refresh compares null with the new one and so announces the change of
    // names although no file changed.
    library.reset();
    folder.reset();
    Refresh();
  }
}

}  // namespace app

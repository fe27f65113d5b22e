#pragma once
// The desktop's own "open files" dialog, for picking add-on packages. Tried in order: the XDG
// desktop portal's FileChooser over the session bus (sandboxed and native on every current
// desktop), then `zenity`, then `kdialog`. When none of them can be shown the result says so, and
// the caller asks for a typed path instead. The setting `fileChooser` picks one of "portal",
// "zenity", "kdialog" or "none"; "auto" (the default) tries them in that order.
//
// The dialog runs on a thread of its own; the result is handed to a callback on that thread.
// Destroying the chooser closes a dialog that is still open and waits for the thread.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Settings.h"

namespace platform {

inline constexpr std::string_view FileChooserKey = "fileChooser";

struct ChosenFiles {
  bool shown = false;                       // false: no dialog could be shown at all
  std::vector<std::filesystem::path> files;  // empty when the user cancelled
  std::string via;                          // "portal", "zenity", "kdialog"
};

class FileChooser {
 public:
  explicit FileChooser(const engine::Settings& settings) : settings(settings) {}
  ~FileChooser();
  FileChooser(const FileChooser&) = delete;
  FileChooser& operator=(const FileChooser&) = delete;

  // False while a dialog is open (nothing is started then).
  bool Choose(const std::string& title, std::function<void(ChosenFiles)> done);
  bool Open() const { return busy; }

  // The paths in a list of file:// addresses as the portal returns them; other schemes are left out.
  static std::vector<std::filesystem::path> PathsOfUris(const std::vector<std::string>& uris);

 private:
  ChosenFiles Run(const std::string& title);
  bool RunPortal(const std::string& title, ChosenFiles& result);
  bool RunProgram(const std::vector<std::string>& arguments, ChosenFiles& result);

  const engine::Settings& settings;
  std::atomic<bool> stop{false};
  std::atomic<bool> busy{false};
  std::atomic<int> childPid{-1};
  std::thread thread;
};

}  // namespace platform

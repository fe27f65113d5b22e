#pragma once
// Running the real program from a benchmark: a started child and its output, the figures of its
// --stats line, a data folder in which consent was given, generated catalogues and an X server.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LargeCatalogue.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

extern char** environ;

namespace benchrun {

inline std::filesystem::path BuildFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path(); }
inline std::filesystem::path Program() { return BuildFolder() / "modbay"; }

// A started program whose output goes to a file.
struct Child {
  pid_t pid = -1;
  std::filesystem::path output;

  static Child Start(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                     const std::map<std::string, std::string>& environment = {}) {
    Child child;
    child.output = output;
    child.pid = testsupport::SpawnWithOutput(arguments, output, environment);
    return child;
  }
  // Exit code, or -1.
  int Wait() {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) < 0) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // User plus system CPU seconds so far (/proc/<pid>/stat).
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::string Output() const {
    std::ifstream in(output);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// A figure from the program's --stats line ("first frame 12.3 ms", "peak memory 45.6 MB").
inline std::optional<double> StatOf(const std::string& output, const std::string& name) {
  std::size_t at = output.find("Stats -> ");
  if (at == std::string::npos) return std::nullopt;
  at = output.find(name + " ", at);
  if (at == std::string::npos || output.compare(at + name.size() + 1, 1, "-") == 0) return std::nullopt;
  return std::atof(output.c_str() + at + name.size() + 1);
}

// A data folder in which a first launch gave consent and reached the mod list (`assets` empty:
// the packaged data).
inline std::filesystem::path ConsentGiven(const testsupport::TempDir& temp, const std::filesystem::path& assets) {
  std::filesystem::path data = temp / "consent-data";
  if (std::filesystem::exists(data / "prefs.json")) return data;
  std::filesystem::path flow = temp.WriteFile("consent.yaml",
                                             "appId: com.modbay.addons\n---\n- launchApp:\n    clearState: true\n"
                                             "- tapOn: \"Accept\"\n- extendedWaitUntil:\n    visible:\n"
                                             "      id: \"ModSelectionScreen\"\n    timeout: 10000\n- stopApp\n");
  std::vector<std::string> arguments = {Program().string(), "--headless", "--flow", flow.string(), "--data-dir",
                                        data.string(), "--log-level", "error"};
  if (!assets.empty()) arguments.insert(arguments.end(), {"--assets", assets.string()});
  Child child = Child::Start(arguments, temp / "consent.txt");
  if (child.Wait() != 0) throw std::runtime_error("the consent flow failed");
  return data;
}

inline std::filesystem::path FreshCopy(const std::filesystem::path& data, const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(data, to, std::filesystem::copy_options::recursive);
  return to;
}

inline std::filesystem::path SourceAssets() { return std::filesystem::path(MODBAY_SOURCE_DIR) / "assets"; }
inline std::filesystem::path BuildAssets() { return BuildFolder() / "assets"; }

// The packaged catalogue, or one repeated to `mods` entries, in a folder kept for the whole run.
inline std::filesystem::path CatalogueAssets(int mods) {
  static testsupport::TempDir folder;
  std::filesystem::path assets = folder / ("assets-" + std::to_string(mods));
  if (!std::filesystem::exists(assets)) testsupport::WriteLargeCatalogueAssets(assets, mods, SourceAssets(), BuildAssets());
  return assets;
}

// An X server of its own for the window benchmarks. -noreset: as a desktop's server, it does not
// reset (and compile its keymap again) each time its last client leaves, which would otherwise
// land in the next window's start-up.
struct XServer {
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1200x2000x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
      pid = -1;
      return;
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::string(number, static_cast<std::size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
  }
  ~XServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t pid = -1;
  std::string display;
};

}  // namespace benchrun

#pragma once
// One ModBay window per user: the first window holds a lock file and listens on a Unix socket
// beside it in $XDG_RUNTIME_DIR; a later `modbay FILE...` hands its files to that window over the
// socket and ends. Both sides check that the other end belongs to the same user (SO_PEERCRED), and
// the listener bounds what it reads (count, length, time), so nothing another user or a stuck
// client sends can reach the importer or hold the window.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SingleInstance {
 public:
  // What one hand-over may carry.
  static constexpr std::size_t MaxFiles = 256;
  static constexpr std::size_t MaxMessageBytes = 256 * 1024;
  // A client that has not said everything by then is dropped.
  static constexpr int ReadTimeoutMs = 2000;

  // Files handed over, absolute paths; an empty list asks only to raise the window.
  using Receiver = std::function<void(std::vector<std::filesystem::path>)>;

  enum class Outcome {
    First,       // this process holds the instance now
    HandedOver,  // a running window took the files
    Unavailable  // no runtime folder, or the running one did not answer: go on alone
  };

  struct Claim {
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<SingleInstance> instance;  // for First
    std::string detail;                        // why, for Unavailable
  };

  // `runtimeFolder` empty means $XDG_RUNTIME_DIR. `name` tells the sockets of different
  // application ids apart. For HandedOver the files have been taken by the running window; the
  // relative ones were made absolute first.
  static Claim Acquire(const std::string& name, const std::vector<std::filesystem::path>& files,
                       std::filesystem::path runtimeFolder = {});

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts the listening thread; `receiver` runs on it, once per hand-over.
  void Listen(Receiver receiver);

  const std::filesystem::path& SocketPath() const { return socketPath; }

  // The wire format, shared by both sides: a header line, then each path followed by a NUL.
  static std::string Encode(const std::vector<std::filesystem::path>& files);
  // Empty when the message is not one (wrong header, a path that is empty, relative or holds a
  // newline, too many files).
  static std::optional<std::vector<std::filesystem::path>> Decode(std::string_view message);

 private:
  SingleInstance(int lockFd, int listenFd, std::filesystem::path socketPath);
  void Serve();
  void Answer(int client);

  int lockFd = -1;
  int listenFd = -1;
  int stopPipe[2] = {-1, -1};
  std::filesystem::path socketPath;
  Receiver receiver;
  struct Worker;
  std::unique_ptr<Worker> worker;
};

}  // namespace platform

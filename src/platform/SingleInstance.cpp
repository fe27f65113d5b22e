/*
 * Lets one process per user and application name own a lock file and a Unix socket, and lets later
 * processes pass it their file paths. Acquire tries the lock: the winner binds the socket and gets
 * a SingleInstance, the loser encodes its paths and sends them through HandOver. The winner must
 * then call Listen, whose thread runs Serve, and Answer decodes each message, replies and calls
 * the receiver on that thread. The lock is held from before the socket is made until after it is
 * removed, and the destructor stops the thread before it releases either.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/Log.h"

namespace platform {
namespace {

// Both ends compare this line byte for byte, so changing it makes a window that is already running
// refuse newer clients.
constexpr std::string_view Header = "MODBAY-OPEN 1\n";
constexpr std::string_view Accepted = "OK\n";
// A window that holds the lock binds its socket right after taking it; a client that comes in
// between retries for this long.
constexpr auto ConnectPatience = std::chrono::milliseconds(3000);
constexpr auto ConnectRetry = std::chrono::milliseconds(50);
// The running window answers as soon as it has read the message.
constexpr int ReplyTimeoutMs = 5000;

// Reads errno, so call it before anything else that may change it.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The part of an application id that may stand in a file name.
std::string FileNamePart(const std::string& name) {
  std::string safe;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    safe += plain ? c : '_';
  }
  // A leading dot would hide the file: ".x" becomes "modbay.x", an empty name becomes "modbay",
  // and "a/b" has already become "a_b".
  if (safe.empty() || safe[0] == '.') safe.insert(0, "modbay");
  return safe;
}

// The kernel supplies the peer's user id, so the other side cannot claim a different one. A failed
// query counts as another user.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  return peer.uid == getuid();
}

std::optional<sockaddr_un> AddressOf(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = socketPath.string();
  // The equal case is refused too, because the terminating NUL needs a byte: with Linux's 108-byte
  // sun_path the longest path is 107 bytes.
  if (text.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Milliseconds left until `deadline`, never negative.
int MsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WriteAll(int fd, std::string_view data, std::chrono::steady_clock::time_point deadline) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE could end the
    // process. A short write is normal, and the loop sends the rest.
    ssize_t written = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waiting{fd, POLLOUT, 0};
      if (poll(&waiting, 1, MsUntil(deadline)) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Everything until the peer closes its side, at most `limit` bytes (one more tells it went over),
// within the deadline. Empty when time ran out or reading failed.
std::optional<std::string> ReadAll(int fd, std::size_t limit, std::chrono::steady_clock::time_point deadline) {
  std::string data;
  char buffer[4096];
  // The limit is tested between reads, so the result can exceed it by up to one buffer. Callers
  // must check the length or content themselves.
  while (data.size() <= limit) {
    pollfd waiting{fd, POLLIN, 0};
    int ready = poll(&waiting, 1, MsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return data;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  return data;
}

// Owns a descriptor and closes it on every early return. Release gives it away and leaves -1,
// which the destructor skips.
struct Fd {
  int fd = -1;
  explicit Fd(int fd) : fd(fd) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Release() { return std::exchange(fd, -1); }
};

// Hands the message to the window on `socketPath`; false (and why) when it did not take it.
bool HandOver(const std::filesystem::path& socketPath, const std::string& message, std::string& detail) {
  std::optional<sockaddr_un> address = AddressOf(socketPath);
  if (!address) {
    detail = "socket path too long";
    return false;
  }
  const auto giveUp = std::chrono::steady_clock::now() + ConnectPatience;
  for (;;) {
    Fd client(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (client.fd < 0) {
      detail = ErrnoText("socket");
      return false;
    }
    if (connect(client.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
      // ENOENT means the socket file is not there yet, ECONNREFUSED that nobody listens on it yet.
      // Each retry starts with a fresh socket.
      if ((errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(ConnectRetry);
        continue;
      }
      detail = ErrnoText("connect");
      return false;
    }
    // Paths are for our own window only.
    if (!SameUser(client.fd)) {
      detail = "the socket belongs to another user";
      return false;
    }
    // Starts after connecting, so time spent on retries is not taken from it. It is longer than
    // the 2000 ms the window allows for reading a message.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
    // Closing the sending half marks the end of the message: ReadAll in the window returns
    // successfully only at end of stream. The reply still arrives over the other half.
    if (!WriteAll(client.fd, message, deadline) || shutdown(client.fd, SHUT_WR) != 0) {
      detail = ErrnoText("send");
      return false;
    }
    std::optional<std::string> reply = ReadAll(client.fd, 16, deadline);
    if (reply && *reply == Accepted) return true;
    detail = reply ? "the running window refused the files" : "the running window did not answer";
    return false;
  }
}

}  // namespace

// Only declared in the header, so the constructor and destructor, which need the complete type,
// must stay in this file.
struct SingleInstance::Worker {
  std::thread thread;
};

// NUL can end each path because no Unix path contains one. "/a" and "/b" give the 14-byte header
// plus 6 bytes, 20 in all; an empty list gives the header alone.
std::string SingleInstance::Encode(const std::vector<std::filesystem::path>& files) {
  std::string message(Header);
  for (const std::filesystem::path& file : files) {
    message += file.string();
    message += '\0';
  }
  return message;
}

// All or nothing: one bad path voids the whole message, so the receiver never gets part of a list.
std::optional<std::vector<std::filesystem::path>> SingleInstance::Decode(std::string_view message) {
  if (message.size() > MaxMessageBytes || message.substr(0, Header.size()) != Header) return std::nullopt;
  message.remove_prefix(Header.size());
  std::vector<std::filesystem::path> files;
  while (!message.empty()) {
    std::size_t end = message.find('\0');
    if (end == std::string_view::npos) return std::nullopt;  // cut off
    std::string_view path = message.substr(0, end);
    // The count is tested before adding, so 256 paths pass and a 257th is refused. The empty test
    // must come first, since front() needs a character.
    if (path.empty() || path.front() != '/' || files.size() == MaxFiles) return std::nullopt;
    files.emplace_back(std::string(path));
    message.remove_prefix(end + 1);
  }
  return files;
}

// A claim starts as Unavailable, so an early return only has to fill in detail.
SingleInstance::Claim SingleInstance::Acquire(const std::string& name, const std::vector<std::filesystem::path>& files,
                                              std::filesystem::path runtimeFolder) {
  Claim claim;
  if (runtimeFolder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
      claim.detail = "XDG_RUNTIME_DIR is not set";
      return claim;
    }
    runtimeFolder = runtime;
  }
  // Only a folder of our own, as the runtime folder must be: nobody else can then swap the lock or
  // the socket under us.
  struct stat folder{};
  // lstat does not follow a final symbolic link, so a link to a folder is refused as well.
  if (lstat(runtimeFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != getuid()) {
    claim.detail = runtimeFolder.string() + " is not a folder of this user";
    return claim;
  }
  const std::string base = FileNamePart(name);
  const std::filesystem::path lockPath = runtimeFolder / (base + ".instance.lock");
  const std::filesystem::path socketPath = runtimeFolder / (base + ".instance.sock");
  std::optional<sockaddr_un> address = AddressOf(socketPath);
  if (!address) {
    claim.detail = "socket path too long: " + socketPath.string();
    return claim;
  }

  // The file stays on disk after exit; only the flock on it counts. O_CLOEXEC matters because a
  // program started from here would otherwise inherit the descriptor and keep the lock after this
  // window ends.
  Fd lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (lock.fd < 0) {
    claim.detail = ErrnoText(lockPath.c_str());
    return claim;
  }
  // The kernel drops the lock when its holder dies, so a crash cannot block later starts.
  // EWOULDBLOCK means a live holder; other errors leave the outcome Unavailable.
  if (flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      claim.detail = ErrnoText("flock");
      return claim;
    }
    std::vector<std::filesystem::path> absolute;
    std::error_code ec;
    for (const std::filesystem::path& file : files) {
      // Resolved here because the running window may have another working directory. A relative
      // path that cannot be converted is sent as it is, and Decode then refuses the message.
      std::filesystem::path full = std::filesystem::absolute(file, ec);
      absolute.push_back(ec ? file : full);
    }
    if (absolute.size() > MaxFiles) {
      claim.detail = "more than " + std::to_string(MaxFiles) + " files";
      return claim;
    }
    if (HandOver(socketPath, Encode(absolute), claim.detail)) claim.outcome = Outcome::HandedOver;
    return claim;
  }

  // A socket left by a window that crashed is stale: the lock is ours, so nobody listens on it.
  unlink(socketPath.c_str());
  // Non-blocking, so that a client which disappears between poll and accept4 cannot leave Serve
  // stuck in accept4, deaf to the stop pipe.
  Fd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.fd < 0 || bind(listener.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    claim.detail = ErrnoText("bind");
    return claim;
  }
  chmod(socketPath.c_str(), 0600);
  // A client arriving between bind and listen gets ECONNREFUSED, which HandOver retries.
  if (listen(listener.fd, 8) != 0) {
    claim.detail = ErrnoText("listen");
    unlink(socketPath.c_str());
    return claim;
  }
  claim.outcome = Outcome::First;
  // The instance takes over both descriptors. Plain new is used because make_unique cannot reach
  // the private constructor.
  claim.instance.reset(new SingleInstance(lock.Release(), listener.Release(), socketPath));
  return claim;
}

SingleInstance::SingleInstance(int lockFd, int listenFd, std::filesystem::path socketPath)
    : lockFd(lockFd), listenFd(listenFd), socketPath(std::move(socketPath)), worker(std::make_unique<Worker>()) {
  // Without the pipe the thread could not be told to stop, so Listen checks for -1 and does not
  // start it; the instance still holds the lock.
  if (pipe2(stopPipe, O_CLOEXEC) != 0) stopPipe[0] = stopPipe[1] = -1;
}

SingleInstance::~SingleInstance() {
  if (worker->thread.joinable()) {
    char stop = 's';
    // One byte wakes the endless poll in Serve. The join then waits for a request in progress,
    // including its receiver, so the receiver must not wait for the destroying thread or destroy
    // this object itself.
    ssize_t ignored = write(stopPipe[1], &stop, 1);
    (void)ignored;
    worker->thread.join();
  }
  // The socket goes while the lock is still held, so a new window never loses its own socket.
  unlink(socketPath.c_str());
  close(listenFd);
  for (int fd : stopPipe) {
    if (fd >= 0) close(fd);
  }
  // Closing the descriptor releases the lock, so this comes last.
  close(lockFd);
}

// A second call is ignored and the first handler stays. The receiver is stored before the thread
// starts and not changed afterwards, so the thread reads it without a lock.
void SingleInstance::Listen(Receiver handler) {
  if (worker->thread.joinable() || stopPipe[0] < 0) return;
  receiver = std::move(handler);
  worker->thread = std::thread([this] { Serve(); });
}

void SingleInstance::Serve() {
  for (;;) {
    pollfd waiting[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    int ready = poll(waiting, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // Stop is tested before the listener, so clients still queued at shutdown are not served.
    if (ready < 0 || waiting[1].revents != 0) return;
    if ((waiting[0].revents & POLLIN) == 0) continue;
    // Accepted sockets do not inherit the listener's flags. Non-blocking lets WriteAll fall back
    // to poll and keep its deadline.
    int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

// Clients are answered one at a time, and Serve closes the descriptor afterwards. Reading and
// replying share one deadline, so a silent client holds up the next for about 2 seconds.
void SingleInstance::Answer(int client) {
  if (!SameUser(client)) {
    engine::Log::Warning("Open request refused -> the sender is another user");
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeoutMs);
  std::optional<std::string> message = ReadAll(client, MaxMessageBytes, deadline);
  std::optional<std::vector<std::filesystem::path>> files = message ? Decode(*message) : std::nullopt;
  if (!files) {
    engine::Log::Warning(message ? "Open request refused -> not a list of files"
                                 : "Open request refused -> the sender did not finish in time");
    WriteAll(client, "NO\n", deadline);
    return;
  }
  // Replies before calling the receiver, so the client does not wait for the files to be
  // processed. OK means the list was accepted, not that the files were opened.
  WriteAll(client, Accepted, deadline);
  if (receiver) receiver(std::move(*files));
}

}  // namespace platform

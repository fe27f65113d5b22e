// One window per user and data folder: the lock, the socket, the hand-over, and what the listener
// refuses (other users, malformed or endless messages).
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "support/TempDir.h"

namespace {

using platform::SingleInstance;

// What the listener received, waited for with a bound.
struct Received {
  // Guards handOvers. The callback takes it to append and WaitFor takes it to look, so the
  // callback can run on another thread while the test waits.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::vector<std::filesystem::path>> handOvers;

  // Each call appends one entry, even for an empty list of files, so a hand-over that carries no
  // files still counts in WaitFor.
  SingleInstance::Receiver Receiver() {
    return [this](std::vector<std::filesystem::path> files) {
      std::lock_guard lock(mutex);
      handOvers.push_back(std::move(files));
      changed.notify_all();
    };
  }
  // Returns true once at least `count` hand-overs have arrived, including those that came before
  // the call, because the condition is checked before the first wait. After ten seconds without
  // them it returns false instead of hanging. It is only a lower bound, so tests that want an
  // exact number compare size() as well.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return handOvers.size() >= count; });
  }
};

std::filesystem::path RuntimeFolder(const testsupport::TempDir& temp) {
  std::filesystem::path folder = temp / "run";
  std::filesystem::create_directory(folder);
  // create_directory leaves the mode subject to the umask, so owner-only access is set explicitly.
  chmod(folder.c_str(), 0700);
  return folder;
}

// Sends raw bytes to the socket as a client would and returns the reply.
std::string SendRaw(const std::filesystem::path& socketPath, const std::string& bytes, bool closeWriting = true) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the last byte is never copied into, so the path stays
  // NUL-terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    // Differs from both replies the tests compare with, so a failed connection cannot pass for a
    // refusal.
    return "no connection";
  }
  if (!bytes.empty()) {
    // The listener may close before it has taken every byte. MSG_NOSIGNAL turns that into an error
    // return instead of a SIGPIPE that would end the test program, and the result is ignored
    // because the reply is what counts.
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)sent;
  }
  // Ends only the sending side: the listener sees the end of the message, and the reply can still
  // come back. Without it the message looks unfinished to the listener.
  if (closeWriting) shutdown(fd, SHUT_WR);
  std::string reply;
  char buffer[64];
  // Collects until the listener closes the connection or recv fails, so a reply that arrives in
  // pieces is still returned whole.
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return reply;
}

TEST(SingleInstanceTest, MessagesRoundTripAndMalformedOnesAreRefused) {
  // A space, non-ASCII letters and a newline inside a path must all survive, so none of them may
  // end a path.
  std::vector<std::filesystem::path> files = {"/a/b.mcaddon", "/with space/ünïcode.mcpack", "/x\nnewline.zip"};
  std::optional<std::vector<std::filesystem::path>> back = SingleInstance::Decode(SingleInstance::Encode(files));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, files);
  // An empty list is a valid message: Decode must return an empty vector here, not an empty
  // optional.
  EXPECT_EQ(SingleInstance::Decode(SingleInstance::Encode({})), std::vector<std::filesystem::path>{});

  std::string tooMany = SingleInstance::Encode({});
  // The `<=` appends MaxFiles + 1 paths, one more than is allowed, each ended by its own NUL.
  for (std::size_t i = 0; i <= SingleInstance::MaxFiles; ++i) tooMany += "/f" + std::to_string(i) + '\0';
  struct Case {
    const char* label;
    std::string message;
  };
  // The explicit lengths 9 and 3 keep the closing NUL inside the string. Without them the
  // constructor would stop before it, and the path would also be cut off, so the case would no
  // longer show one defect alone.
  for (const Case& c : {Case{"another header", std::string("HELLO\n/a\0", 9)},
                        Case{"no header", std::string("/a\0", 3)},
                        Case{"a relative path", SingleInstance::Encode({"relative.mcpack"})},
                        Case{"an empty path", SingleInstance::Encode({}) + std::string(1, '\0')},
                        Case{"a path cut off", SingleInstance::Encode({"/a"}).substr(0, SingleInstance::Encode({"/a"}).size() - 1)},
                        Case{"too many files", tooMany},
                        Case{"too long", SingleInstance::Encode({"/" + std::string(SingleInstance::MaxMessageBytes, 'x')})}}) {
    EXPECT_FALSE(SingleInstance::Decode(c.message)) << c.label;
  }
}

TEST(SingleInstanceTest, ASecondClaimHandsItsFilesToTheFirstAsAbsolutePaths) {
  testsupport::TempDir temp;
  std::filesystem::path runtime = RuntimeFolder(temp);
  SingleInstance::Claim first = SingleInstance::Acquire("com.modbay.addons-1", {}, runtime);
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::First) << first.detail;
  Received received;
  first.instance->Listen(received.Receiver());
  EXPECT_TRUE(std::filesystem::is_socket(first.instance->SocketPath()));
  struct stat socketMode{};
  ASSERT_EQ(stat(first.instance->SocketPath().c_str(), &socketMode), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permissions.
  EXPECT_EQ(socketMode.st_mode & 0777, 0600u);

  // Another name is another instance.
  SingleInstance::Claim other = SingleInstance::Acquire("com.modbay.addons-2", {}, runtime);
  EXPECT_EQ(other.outcome, SingleInstance::Outcome::First);

  // One relative and one absolute path. Decode refuses relative paths, so the claim has to make
  // the first one absolute before it sends the list.
  SingleInstance::Claim second = SingleInstance::Acquire("com.modbay.addons-1", {"some.mcpack", "/abs/other.mcaddon"}, runtime);
  EXPECT_EQ(second.outcome, SingleInstance::Outcome::HandedOver) << second.detail;
  EXPECT_EQ(second.instance, nullptr);
  SingleInstance::Claim raiseOnly = SingleInstance::Acquire("com.modbay.addons-1", {}, runtime);
  EXPECT_EQ(raiseOnly.outcome, SingleInstance::Outcome::HandedOver) << raiseOnly.detail;
  // Two hand-overs are due, one with files and one without. The assertion stops the test before
  // the indexing below if either is missing.
  ASSERT_TRUE(received.WaitFor(2));
  EXPECT_EQ(received.handOvers[0],
            (std::vector<std::filesystem::path>{std::filesystem::current_path() / "some.mcpack", "/abs/other.mcaddon"}));
  EXPECT_TRUE(received.handOvers[1].empty());

  // The window closes: its socket goes, and the next run is the first again.
  std::filesystem::path socketPath = first.instance->SocketPath();
  first.instance.reset();
  EXPECT_FALSE(std::filesystem::exists(socketPath));
  SingleInstance::Claim again = SingleInstance::Acquire("com.modbay.addons-1", {"/a.mcpack"}, runtime);
  EXPECT_EQ(again.outcome, SingleInstance::Outcome::First) << again.detail;
}

TEST(SingleInstanceTest, AStaleSocketFromACrashIsReplaced) {
  testsupport::TempDir temp;
  std::filesystem::path runtime = RuntimeFolder(temp);
  // A socket file nobody listens on, and no lock held: what a crashed window leaves.
  {
    // bind creates the socket file and close does not remove it. The file name has to match the
    // one Acquire uses for "modbay-x", or the claim would never meet the stale socket.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (runtime / "modbay-x.instance.sock").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  SingleInstance::Claim claim = SingleInstance::Acquire("modbay-x", {}, runtime);
  ASSERT_EQ(claim.outcome, SingleInstance::Outcome::First) << claim.detail;
  Received received;
  claim.instance->Listen(received.Receiver());
  // Shows that the replaced socket really answers, not just that the claim succeeded.
  EXPECT_EQ(SingleInstance::Acquire("modbay-x", {"/f.mcpack"}, runtime).outcome, SingleInstance::Outcome::HandedOver);
  EXPECT_TRUE(received.WaitFor(1));
}

TEST(SingleInstanceTest, TheListenerRefusesWhatIsNotAListOfFilesAndKeepsServing) {
  testsupport::TempDir temp;
  std::filesystem::path runtime = RuntimeFolder(temp);
  SingleInstance::Claim first = SingleInstance::Acquire("modbay-y", {}, runtime);
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::First);
  Received received;
  first.instance->Listen(received.Receiver());
  const std::filesystem::path socketPath = first.instance->SocketPath();

  EXPECT_EQ(SendRaw(socketPath, "GET / HTTP/1.0\r\n\r\n"), "NO\n");
  EXPECT_EQ(SendRaw(socketPath, SingleInstance::Encode({"relative"})), "NO\n");
  // More than a message may hold: refused once the bound is passed, not read to the end.
  EXPECT_EQ(SendRaw(socketPath, SingleInstance::Encode({"/" + std::string(SingleInstance::MaxMessageBytes + 10, 'x')})), "NO\n");
  // A client that never finishes is dropped after the read bound.
  EXPECT_EQ(SendRaw(socketPath, "MODBAY-OPEN 1\n/half", false), "NO\n");
  EXPECT_EQ(SendRaw(socketPath, SingleInstance::Encode({"/good.mcpack"})), "OK\n");
  ASSERT_TRUE(received.WaitFor(1));
  // Exactly one: none of the refused messages above may have reached the receiver.
  EXPECT_EQ(received.handOvers.size(), 1u);
  EXPECT_EQ(received.handOvers[0], std::vector<std::filesystem::path>{"/good.mcpack"});
}

TEST(SingleInstanceTest, AnotherUserIsNeitherServedNorHandedFiles) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  testsupport::TempDir temp;
  std::filesystem::path runtime = RuntimeFolder(temp);
  SingleInstance::Claim first = SingleInstance::Acquire("modbay-z", {}, runtime);
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::First);
  Received received;
  first.instance->Listen(received.Receiver());
  // The socket is the owner's only; even with the folder and socket opened up, another user's
  // message is dropped by the peer check.
  chmod(temp.Path().c_str(), 0755);
  // On Linux, connecting needs search permission on the folders in the path and write permission
  // on the socket itself.
  chmod(runtime.c_str(), 0777);
  chmod(first.instance->SocketPath().c_str(), 0777);
  // Everything the child needs is made before the fork: after it, only system calls.
  const std::string message = SingleInstance::Encode({"/etc/passwd"});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, first.instance->SocketPath().c_str(), sizeof address.sun_path - 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code: 0 refused, 1 accepted, 2 could not change user, 3
  // could not connect. It leaves with _exit so that destructors and exit handlers belonging to the
  // parent do not run twice.
  if (child == 0) {
    // The group goes first, because after setuid gives up root the process may no longer change
    // it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    // A failed send counts as refused, since the listener may already have closed the connection.
    if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) < 0) _exit(0);
    shutdown(fd, SHUT_WR);
    char reply[8] = {};
    ssize_t got = recv(fd, reply, sizeof reply, 0);
    _exit(got >= 2 && reply[0] == 'O' && reply[1] == 'K' ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 1) << "the other user's message was accepted";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user could not even connect (exit 3), which tests nothing";
  // The owner is still served.
  EXPECT_EQ(SendRaw(first.instance->SocketPath(), SingleInstance::Encode({"/mine.mcpack"})), "OK\n");
  ASSERT_TRUE(received.WaitFor(1));
  EXPECT_EQ(received.handOvers.size(), 1u);
  EXPECT_EQ(received.handOvers[0], std::vector<std::filesystem::path>{"/mine.mcpack"});
}

TEST(SingleInstanceTest, WithoutARuntimeFolderOfOurOwnEveryRunGoesAlone) {
  testsupport::TempDir temp;
  EXPECT_EQ(SingleInstance::Acquire("m", {}, temp / "missing").outcome, SingleInstance::Outcome::Unavailable);
  temp.WriteFile("file", "x");
  EXPECT_EQ(SingleInstance::Acquire("m", {}, temp / "file").outcome, SingleInstance::Outcome::Unavailable);
  // A name of 120 characters is by itself longer than the 108 bytes of sun_path on Linux, so no
  // socket path in this folder fits. The folder is created so that the failure is about length and
  // not a missing folder.
  std::filesystem::path deep = temp / std::string(120, 'd');
  std::filesystem::create_directories(deep);
  SingleInstance::Claim tooLong = SingleInstance::Acquire("m", {}, deep);
  EXPECT_EQ(tooLong.outcome, SingleInstance::Outcome::Unavailable);
  EXPECT_NE(tooLong.detail.find("too long"), std::string::npos) << tooLong.detail;
}

}  // namespace

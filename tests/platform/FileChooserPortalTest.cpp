// "Import a file…" through the XDG desktop portal: a private session bus (a real dbus-daemon)
// with a stand-in for the portal's FileChooser that records the request and answers as the portal
// does, with a Response signal on the request object.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/FileChooser.h"

namespace {

using platform::ChosenFiles;
using platform::FileChooser;

// A session bus of the test's own, ended with it.
class PrivateBus {
 public:
  // The daemon goes to the background and prints its address, then its process id, one per line,
  // so the two reads must keep this order. If it cannot be started, no line comes: the address
  // stays empty and the fixture skips the test.
  PrivateBus() {
    std::FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512];
    // fgets keeps the line end, which must not become part of the address.
    if (std::fgets(line, sizeof line, out)) address = std::string(line, std::strcspn(line, "\n"));
    if (std::fgets(line, sizeof line, out)) pid = std::atoi(line);
    pclose(out);
  }
  ~PrivateBus() {
    // The check matters: kill with a process id of 0 would signal the test's own process group.
    if (pid > 0) kill(pid, SIGTERM);
  }
  std::string address;
  int pid = 0;
};

struct Request {
  std::string title;
  std::string token;
  bool multiple = false;
  std::string filtersSignature;
  std::string firstPattern;
};

// Gives an empty string when the value is not a string, and does not move the iterator. The text
// belongs to the message, so it is copied.
std::string StringOf(DBusMessageIter& iter) {
  const char* text = nullptr;
  if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&iter, &text);
  return text ? text : "";
}

// Reads OpenFile's options (a{sv}) into `request`.
void ReadOptions(DBusMessageIter& options, Request& request) {
  // The options are an array of entries, each a key followed by a variant, so every value lies one
  // recursion deeper than its key. After the last entry the type is no longer DICT_ENTRY, which
  // ends the loop.
  DBusMessageIter dict;
  dbus_message_iter_recurse(&options, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_recurse(&dict, &entry);
    std::string key = StringOf(entry);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    if (key == "handle_token") request.token = StringOf(variant);
    if (key == "multiple") {
      // dbus_bool_t is 32 bits wide, so reading straight into the bool would write past it.
      dbus_bool_t value = FALSE;
      dbus_message_iter_get_basic(&variant, &value);
      request.multiple = value;
    }
    if (key == "filters") {
      char* signature = dbus_message_iter_get_signature(&variant);
      request.filtersSignature = signature;
      // libdbus allocated the signature for the caller, so it is released here once copied.
      dbus_free(signature);
      DBusMessageIter filters, filter, patterns, pattern;
      // Follows a(sa(us)) down to its first pattern: into the array, into the first filter, past
      // its name, into the pattern list, into the first pair, and past its number to the string.
      dbus_message_iter_recurse(&variant, &filters);
      dbus_message_iter_recurse(&filters, &filter);
      dbus_message_iter_next(&filter);
      dbus_message_iter_recurse(&filter, &patterns);
      dbus_message_iter_recurse(&patterns, &pattern);
      dbus_message_iter_next(&pattern);
      request.firstPattern = StringOf(pattern);
    }
    dbus_message_iter_next(&dict);
  }
}

// The portal stand-in: answers one OpenFile with `response` and `uris`.
class PortalStandIn {
 public:
  // A private connection has to be registered by hand before it can ask for a name. With
  // DO_NOT_QUEUE a name already taken fails at once. On any failure `ready` stays false and no
  // thread starts.
  PortalStandIn(const std::string& address, dbus_uint32_t response, std::vector<std::string> uris)
      : response(response), uris(std::move(uris)) {
    DBusError error;
    dbus_error_init(&error);
    connection = dbus_connection_open_private(address.c_str(), &error);
    if (!connection || !dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      dbus_error_free(&error);
      return;
    }
    ready = true;
    // Started only once the name is owned, so a chooser run after this constructor finds the
    // portal on the bus.
    thread = std::thread([this] { Serve(); });
  }
  ~PortalStandIn() {
    // The thread must have ended before the connection it uses is closed. Serve wakes at least
    // every 50 ms and then sees `stop`. A private connection must be closed before its last
    // reference is given up.
    stop = true;
    if (thread.joinable()) thread.join();
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
  }
  std::optional<Request> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }
  bool ready = false;

 private:
  void Serve() {
    // Waits up to 50 ms for traffic and returns false once the connection is lost, which also ends
    // the thread.
    while (!stop && dbus_connection_read_write(connection, 50)) {
      while (DBusMessage* message = dbus_connection_pop_message(connection)) {
        if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile")) Answer(message);
        // A popped message belongs to this loop, whether it was answered or is of another kind.
        dbus_message_unref(message);
      }
    }
  }
  void Answer(DBusMessage* call) {
    Request request;
    DBusMessageIter args;
    dbus_message_iter_init(call, &args);
    dbus_message_iter_next(&args);  // parent window
    request.title = StringOf(args);
    dbus_message_iter_next(&args);
    ReadOptions(args, request);
    // A sender of :1.5 becomes 1_5: the colon is skipped and dots, which an object path may not
    // hold, are replaced. With the caller's own token this gives a path the caller can work out
    // before it calls.
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + request.token;
    DBusMessage* reply = dbus_message_new_method_return(call);
    const char* path = handle.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    // The reply with the request's path goes out first, then the Response signal for that path, on
    // the same connection, so they arrive in this order.
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal = dbus_message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
    // Addressed to the caller alone instead of being broadcast on the bus.
    dbus_message_set_destination(signal, dbus_message_get_sender(call));
    DBusMessageIter out, dict, entry, variant, list;
    dbus_message_iter_init_append(signal, &out);
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
    // Builds the a{sv} results with the single key uris. Each container is opened inside the one
    // before, so they have to be closed in the reverse order.
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    const char* key = "uris";
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
    for (const std::string& uri : uris) {
      // libdbus takes the address of the pointer, so the text needs a variable of its own.
      const char* text = uri.c_str();
      dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
    }
    dbus_message_iter_close_container(&variant, &list);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
    dbus_message_iter_close_container(&out, &dict);
    dbus_connection_send(connection, signal, nullptr);
    // Sending only queues a message; this blocks until the reply and the signal are written out.
    dbus_connection_flush(connection);
    dbus_message_unref(signal);
    std::lock_guard lock(mutex);
    seen = request;
  }

  DBusConnection* connection = nullptr;
  dbus_uint32_t response;
  std::vector<std::string> uris;
  // Set by the destructor's thread and read by the serving thread.
  std::atomic<bool> stop{false};
  std::thread thread;
  std::mutex mutex;
  std::optional<Request> seen;
};

// Runs one chooser in the given mode and returns its result, or a default ChosenFiles if the
// callback never came.
ChosenFiles Choose(const std::string& mode) {
  engine::Settings settings;
  settings.SetFromAssignment("fileChooser=" + mode);
  std::mutex mutex;
  std::optional<ChosenFiles> result;
  {
    // The mutex and the result are declared outside this block, so they outlive the chooser whose
    // callback refers to them.
    FileChooser chooser(settings);
    EXPECT_TRUE(chooser.Choose("Choose add-on files", [&](ChosenFiles chosen) {
      std::lock_guard lock(mutex);
      result = std::move(chosen);
    }));
    // Polls every 10 ms, at most 1000 times, so the wait ends after about 10 seconds even if the
    // chooser stays open.
    for (int i = 0; i < 1000 && chooser.Open(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return result.value_or(ChosenFiles{});
}

class FileChooserPortalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (bus.address.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied, because the pointer from getenv may not survive the setenv below. An empty optional
    // means the variable was not set.
    saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
  }
  void TearDown() override {
    if (saved) {
      setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }
  PrivateBus bus;
  std::optional<std::string> saved;
};

TEST_F(FileChooserPortalTest, ThePortalIsAskedForSeveralAddOnsAndItsPicksAreImported) {
  PortalStandIn portal(bus.address, 0, {"file:///x/A%20B.mcpack", "file:///y/C.mcaddon"});
  ASSERT_TRUE(portal.ready);
  ChosenFiles chosen = Choose("portal");
  EXPECT_TRUE(chosen.shown);
  EXPECT_EQ(chosen.via, "portal");
  EXPECT_EQ(chosen.files, (std::vector<std::filesystem::path>{"/x/A B.mcpack", "/y/C.mcaddon"}));
  std::optional<Request> request = portal.Seen();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->title, "Choose add-on files");
  EXPECT_TRUE(request->multiple);
  EXPECT_FALSE(request->token.empty());
  EXPECT_EQ(request->filtersSignature, "a(sa(us))");
  EXPECT_EQ(request->firstPattern, "*.mcaddon");
}

TEST_F(FileChooserPortalTest, ACancelInThePortalPicksNothingAndNoPortalFallsThrough) {
  {
    // Response 1 is a cancel. A file is sent along with it to show that the code decides, not the
    // list.
    PortalStandIn portal(bus.address, 1, {"file:///never.mcpack"});
    ASSERT_TRUE(portal.ready);
    ChosenFiles cancelled = Choose("portal");
    EXPECT_TRUE(cancelled.shown);
    EXPECT_TRUE(cancelled.files.empty());
  }
  // A bus without a portal: no dialog was shown, so the caller goes on to the next way.
  ChosenFiles none = Choose("portal");
  // A cancel also gives no files, so `shown` is what tells the two cases apart.
  EXPECT_FALSE(none.shown);
}

}  // namespace

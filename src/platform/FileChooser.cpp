/*
 * Shows a file dialog on a worker thread and turns its answer into a list of paths. Choose starts
 * the thread, Run tries the ways the setting allows until one reports that it handled the request,
 * and the result goes to the callback. RunPortal talks D-Bus and waits for a signal; RunProgram
 * starts a dialog program and reads paths from its standard output. Both return false to mean "try
 * the next one" and true even for a cancelled dialog. The atomics `stop` and `childPid` let the
 * destructor end either wait from another thread.
 */
#include "platform/FileChooser.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/Log.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* PortalService = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* ChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
// What a program's answer may hold: a few thousand paths.
constexpr std::size_t MaxAnswerBytes = 1 << 20;
// Used for the portal only: Run spells out the same three patterns in the arguments for zenity and
// kdialog, so a new package type has to be added there as well.
constexpr const char* Patterns[] = {"*.mcaddon", "*.mcpack", "*.zip"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The session bus's address, when there is one to reach without starting one (libdbus would
// otherwise try to launch a bus through X11 when the address is missing).
std::string SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return "";
  std::error_code ec;
  std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
  // The error_code overload makes a missing or unreadable path count as "no socket" instead of
  // throwing.
  return std::filesystem::is_socket(bus, ec) ? "unix:path=" + bus.string() : "";
}

// Pairs the init and free that libdbus requires around a DBusError, so early returns do not leak
// the message text.
struct DBusErrorGuard {
  DBusError error;
  DBusErrorGuard() { dbus_error_init(&error); }
  ~DBusErrorGuard() { dbus_error_free(&error); }
  bool Set() const { return dbus_error_is_set(&error); }
};

// Appends one {key: variant} entry to an open a{sv} array. `value` points to the value itself, so
// for a string it is the address of a `const char*`, not the characters. Containers have to be
// closed in the reverse of the order they were opened.
void AppendVariant(DBusMessageIter& dict, const char* key, int type, const void* value) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  char signature[2] = {static_cast<char>(type), 0};
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// filters: a(sa(us)), one filter "Add-ons" with the package patterns (0 = a glob).
void AppendFilters(DBusMessageIter& dict, const char* name) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  DBusMessageIter filters;
  DBusMessageIter filter;
  DBusMessageIter patterns;
  const char* key = "filters";
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
  dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
  dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  for (const char* pattern : Patterns) {
    DBusMessageIter one;
    dbus_uint32_t glob = 0;
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &one);
    dbus_message_iter_append_basic(&one, DBUS_TYPE_UINT32, &glob);
    dbus_message_iter_append_basic(&one, DBUS_TYPE_STRING, &pattern);
    dbus_message_iter_close_container(&patterns, &one);
  }
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(&filters, &filter);
  dbus_message_iter_close_container(&variant, &filters);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// The "uris" of a Response's results (a{sv}).
std::vector<std::string> UrisOf(DBusMessageIter& results) {
  std::vector<std::string> uris;
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) return uris;
  DBusMessageIter dict;
  dbus_message_iter_recurse(&results, &dict);
  // The type turns to DBUS_TYPE_INVALID past the last entry, which ends this loop and the inner
  // one over the strings.
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&entry, &key);
    // dbus_message_iter_next steps from the key to its value, so it must run after the key was
    // read and before the variant check.
    if (key && std::strcmp(key, "uris") == 0 && dbus_message_iter_next(&entry) &&
        dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
      DBusMessageIter variant;
      dbus_message_iter_recurse(&entry, &variant);
      if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
        DBusMessageIter list;
        dbus_message_iter_recurse(&variant, &list);
        while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
          const char* uri = nullptr;
          dbus_message_iter_get_basic(&list, &uri);
          if (uri) uris.emplace_back(uri);
          dbus_message_iter_next(&list);
        }
      }
    }
    dbus_message_iter_next(&dict);
  }
  return uris;
}

// Becomes the last element of a D-Bus object path, where only letters, digits and underscores are
// allowed.
std::string RandomToken() {
  std::random_device device;
  return "modbay" + std::to_string(device() % 1000000000u);
}

}  // namespace

std::vector<std::filesystem::path> FileChooser::PathsOfUris(const std::vector<std::string>& uris) {
  std::vector<std::filesystem::path> paths;
  constexpr std::string_view scheme = "file://";
  for (const std::string& uri : uris) {
    if (uri.rfind(scheme, 0) != 0) continue;
    std::string_view rest = std::string_view(uri).substr(scheme.size());
    // file://host/path: only the local host.
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") continue;
    rest.remove_prefix(slash);
    std::string path;
    bool valid = true;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != '%') {
        path += rest[i];
        continue;
      }
      // Both digits must lie inside the text: in "/a%4" the '%' is at 2 and the size is 4, so 2 +
      // 2 < 4 fails and the address is dropped.
      int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
      int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
      // %00 is refused too, since a zero byte would end the path early in system calls.
      if (high < 0 || low < 0 || (high == 0 && low == 0)) {
        valid = false;
        break;
      }
      // For "%20" this is 2 * 16 + 0 = 32, a space; the loop's own ++i then passes the last digit.
      path += static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (valid) paths.emplace_back(path);
  }
  return paths;
}

// `stop` is set before `childPid` is read, while RunProgram stores `childPid` before it reads
// `stop`. Whichever side comes second sees the other's value, so a dialog started at this very
// moment still gets the signal.
FileChooser::~FileChooser() {
  stop = true;
  // The negative number addresses the child's whole process group. The test for > 0 matters, as
  // negating the idle value -1 would address process 1.
  if (int pid = childPid.load(); pid > 0) kill(-pid, SIGTERM);
  if (thread.joinable()) thread.join();
}

bool FileChooser::Choose(const std::string& title, std::function<void(ChosenFiles)> done) {
  if (busy.exchange(true)) return false;
  // The previous thread clears `busy` before it runs its callback, so it may still be working
  // here; assigning to a joinable std::thread would terminate the program.
  if (thread.joinable()) thread.join();
  thread = std::thread([this, title, done = std::move(done)] {
    ChosenFiles result = Run(title);
    // Cleared before the callback, so Open() is already false while `done` runs.
    busy = false;
    if (done) done(std::move(result));
  });
  return true;
}

// With "none" or an unknown mode no branch matches and `shown` stays false. RunPortal fills in
// `via` itself; for the programs it is set here.
ChosenFiles FileChooser::Run(const std::string& title) {
  const std::string mode = settings.GetString(std::string(FileChooserKey), "auto");
  ChosenFiles result;
  const bool any = mode == "auto";
  if ((any || mode == "portal") && RunPortal(title, result)) return result;
  // The newline separator, like kdialog's --separate-output below, yields the one path per line
  // that RunProgram splits on.
  if ((any || mode == "zenity") &&
      RunProgram({"zenity", "--file-selection", "--multiple", "--separator=\n", "--title=" + title,
                  "--file-filter=Add-ons | *.mcaddon *.mcpack *.zip"},
                 result)) {
    result.via = "zenity";
    return result;
  }
  if ((any || mode == "kdialog") &&
      RunProgram({"kdialog", "--title", title, "--getopenfilename", "--multiple", "--separate-output", ".",
                  "*.mcaddon *.mcpack *.zip|Add-ons"},
                 result)) {
    result.via = "kdialog";
    return result;
  }
  return result;
}

bool FileChooser::RunPortal(const std::string& title, ChosenFiles& result) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return false;
  DBusErrorGuard error;
  // A connection of our own, opened directly: nothing shared with other users of libdbus in this
  // process (SDL), and none of libdbus's process-wide bus bookkeeping.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error.error);
  if (!connection) {
    engine::Log::Info(std::string("No session bus for the file chooser -> ") + (error.Set() ? error.error.message : "?"));
    return false;
  }
  // Keeps libdbus from ending the whole process if the bus connection is lost.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  // A private connection must be closed before its last reference is dropped; this does both on
  // every return below.
  struct Closer {
    DBusConnection* connection;
    ~Closer() {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
  } closer{connection};
  // Registering is what gives the connection its unique name, which the request path below is
  // built from.
  if (!dbus_bus_register(connection, &error.error)) {
    engine::Log::Info(std::string("The session bus did not take the file chooser -> ") + (error.Set() ? error.error.message : "?"));
    return false;
  }

  // The portal answers on a request object whose path it makes from our bus name and this token;
  // listening before the call means the answer cannot come too early.
  const std::string token = RandomToken();
  std::string sender = dbus_bus_get_unique_name(connection);
  // The portal's rule for the path: ":1.42" loses the colon and its dots become underscores,
  // giving ".../request/1_42/" and the token.
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  std::string handle = std::string(PortalPath) + "/request/" + sender + "/" + token;
  auto match = [](const std::string& path) {
    return "type='signal',interface='" + std::string(RequestInterface) + "',member='Response',path='" + path + "'";
  };
  // Passing an error makes this call wait for the bus's reply, so the rule is in force before
  // OpenFile is sent.
  dbus_bus_add_match(connection, match(handle).c_str(), &error.error);
  if (error.Set()) return false;

  DBusMessage* call = dbus_message_new_method_call(PortalService, PortalPath, ChooserInterface, "OpenFile");
  if (!call) return false;
  {
    DBusMessageIter args;
    DBusMessageIter dict;
    const char* parent = "";
    const char* caption = title.c_str();
    dbus_bool_t multiple = TRUE;
    const char* tokenText = token.c_str();
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &caption);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    AppendVariant(dict, "handle_token", DBUS_TYPE_STRING, &tokenText);
    AppendVariant(dict, "multiple", DBUS_TYPE_BOOLEAN, &multiple);
    AppendFilters(dict, "Add-ons");
    dbus_message_iter_close_container(&args, &dict);
  }
  // The five seconds cover only the portal's acceptance of the request. The user's choice comes
  // later as a signal and has no time limit.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, 5000, &error.error);
  dbus_message_unref(call);
  if (!reply) {
    engine::Log::Info(std::string("No desktop portal for the file chooser -> ") + (error.Set() ? error.error.message : "?"));
    return false;
  }
  const char* returned = nullptr;
  if (dbus_message_get_args(reply, &error.error, DBUS_TYPE_OBJECT_PATH, &returned, DBUS_TYPE_INVALID) && returned &&
      handle != returned) {
    // Older portals choose the path themselves.
    handle = returned;
    DBusErrorGuard again;
    dbus_bus_add_match(connection, match(handle).c_str(), &again.error);
  }
  // `returned` points into the reply, so it had to be copied into `handle` before this.
  dbus_message_unref(reply);
  // From here on the function returns true, so Run will not open a second dialog.
  result.shown = true;
  result.via = "portal";

  while (!stop) {
    // Waits at most 100 ms, so a set `stop` is noticed soon. False means the connection is gone,
    // which ends as a dialog without files.
    if (!dbus_connection_read_write(connection, 100)) return true;
    // Drains the queue completely, because one read may bring several messages. Each popped
    // message is ours to unref, including unrelated ones that are skipped.
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
      bool answer = dbus_message_is_signal(message, RequestInterface, "Response") &&
                    dbus_message_get_path(message) && handle == dbus_message_get_path(message);
      if (answer) {
        DBusMessageIter args;
        // Starts as nonzero, so a malformed answer counts as no choice; only 0 makes the uris be
        // read.
        dbus_uint32_t response = 2;
        if (dbus_message_iter_init(message, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
          dbus_message_iter_get_basic(&args, &response);
          dbus_message_iter_next(&args);
          if (response == 0) result.files = PathsOfUris(UrisOf(args));
        }
      }
      dbus_message_unref(message);
      if (answer) return true;
    }
  }
  // Closing down: the dialog goes with the request.
  if (DBusMessage* close = dbus_message_new_method_call(PortalService, handle.c_str(), RequestInterface, "Close")) {
    dbus_connection_send(connection, close, nullptr);
    // The message is only queued until now, and the connection closes on return.
    dbus_connection_flush(connection);
    dbus_message_unref(close);
  }
  return true;
}

// Returns false only when the program could not be run; a cancelled or failed dialog returns true
// without files.
bool FileChooser::RunProgram(const std::vector<std::string>& arguments, ChosenFiles& result) {
  int output[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 makes as
  // its standard output.
  if (pipe2(output, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A group of its own, so that closing ends the dialog with whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the write end open, the read loop below would never see the end of the
  // output.
  close(output[1]);
  if (failed != 0) {
    close(output[0]);
    return false;
  }
  childPid = pid;
  if (stop) kill(-pid, SIGTERM);
  std::string answer;
  char buffer[4096];
  // Reads to the end before waitpid: a child blocked on a full pipe would never exit.
  for (;;) {
    ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Beyond the limit the output is still read but thrown away, so the child can finish writing.
    if (answer.size() < MaxAnswerBytes) answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  childPid = -1;
  // posix_spawnp reports a missing program only through the child's exit 127.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return false;
  result.shown = true;
  // An answer that reached the limit may be cut off inside a path, so none of it is used.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() >= MaxAnswerBytes) return true;
  std::size_t start = 0;
  // For "/a.zip\n/b.zip\n" the first line ends at 6, the next starts at 7 and ends at 13, and
  // start = 14 equals the size. A last line without a newline is taken as well.
  while (start < answer.size()) {
    std::size_t end = answer.find('\n', start);
    if (end == std::string::npos) end = answer.size();
    std::string line = answer.substr(start, end - start);
    // Only absolute paths are accepted, which leaves out other text a program may print.
    if (!line.empty() && line[0] == '/') result.files.emplace_back(line);
    start = end + 1;
  }
  return true;
}

}  // namespace platform

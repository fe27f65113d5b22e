/*
 * Names the window for the desktop through environment variables that SDL reads, and ends the
 * launch that the desktop announced. ChooseWindowClass sets the class variables before SDL's video
 * starts and notes in classVariablesOurs which ones it set; ForgetWindowClassChoice later removes
 * just those. CompleteStartup runs once the window is shown: on X11 it marks the window and
 * broadcasts the end of the launch, on Wayland it only reports, and in both cases it clears the
 * launch variables.
 */
#include "host/WindowIdentity.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace host {

namespace {

constexpr const char* ClassVariables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
// Index for index with ClassVariables: true while the variable holds a value set here, not the
// user's.
bool classVariablesOurs[2] = {false, false};

#if defined(SDL_VIDEO_DRIVER_X11)
// The startup-notification protocol's value quoting: in double quotes, with " and \ escaped.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A message goes to the root window in pieces of 20 bytes, the first as _NET_STARTUP_INFO_BEGIN,
// the rest as _NET_STARTUP_INFO, the last ending with the terminating NUL; the event names a
// window of the sender's own.
void Broadcast(Display* display, const std::string& message) {
  Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  Window sender = XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                CWOverrideRedirect, &attributes);
  Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  const std::size_t length = message.size() + 1;  // with the NUL
  // The NUL counts towards the length: a 30-character id with nothing to escape gives 11 + 32 + 1
  // = 44 bytes, sent as pieces of 20, 20 and 4.
  for (std::size_t at = 0; at < length; at += 20) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = sender;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    std::size_t piece = std::min<std::size_t>(20, length - at);
    std::memcpy(event.xclient.data.b, message.c_str() + at, piece);
    XSendEvent(display, root, False, PropertyChangeMask, &event);
  }
  XDestroyWindow(display, sender);
  XFlush(display);
}

bool CompleteOnX11(SDL_Window* window, const std::string& id) {
  SDL_SysWMinfo info;
  // SDL compares this version with its own before it fills the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_STARTUP_ID", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(id.c_str()), static_cast<int>(id.size()));
  Broadcast(display, "remove: ID=" + Quoted(id));
  return true;
}
#endif

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

void ChooseWindowClass(const std::string& windowClass) {
  for (int i = 0; i < 2; ++i) {
    // A second call before ForgetWindowClassChoice would find the value set here and take it for
    // the user's.
    classVariablesOurs[i] = std::getenv(ClassVariables[i]) == nullptr;
    if (classVariablesOurs[i]) setenv(ClassVariables[i], windowClass.c_str(), 1);
  }
}

void ForgetWindowClassChoice() {
  for (int i = 0; i < 2; ++i) {
    if (classVariablesOurs[i]) unsetenv(ClassVariables[i]);
    classVariablesOurs[i] = false;
  }
}

std::string CompleteStartup(SDL_Window* window) {
  std::string done;
  std::string startupId = Variable("DESKTOP_STARTUP_ID");
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!startupId.empty() && CompleteOnX11(window, startupId)) done = "X11 " + startupId;
#else
  (void)window;
#endif
  std::string token = Variable("XDG_ACTIVATION_TOKEN");
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name is null when no video driver is running, hence the check before strcmp.
  if (!token.empty() && driver && std::strcmp(driver, "wayland") == 0) done = "Wayland activation";
  unsetenv("DESKTOP_STARTUP_ID");
  unsetenv("XDG_ACTIVATION_TOKEN");
  return done;
}

}  // namespace host

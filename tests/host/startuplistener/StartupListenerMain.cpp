// Listens on the X display for startup-notification messages, as a launcher does: prints
// "listening" once it does, then each whole message as a line, and ends after the first "remove:"
// message or after 60 s.
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::puts("no display");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, PropertyChangeMask);
  Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  XSync(display, False);
  std::puts("listening");
  std::fflush(stdout);
  std::map<Window, std::string> pending;  // message pieces by sending window
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int fd = ConnectionNumber(display);
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd, &readable);
      timeval wait{0, 100000};
      select(fd + 1, &readable, nullptr, nullptr, &wait);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.format != 8) continue;
    if (event.xclient.message_type != begin && event.xclient.message_type != more) continue;
    std::string& text = pending[event.xclient.window];
    if (event.xclient.message_type == begin) text.clear();
    for (int i = 0; i < 20; ++i) {
      char c = event.xclient.data.b[i];
      if (c != '\0') {
        text += c;
        continue;
      }
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
      bool removed = text.rfind("remove:", 0) == 0;
      pending.erase(event.xclient.window);
      if (removed) {
        XCloseDisplay(display);
        return 0;
      }
      break;
    }
  }
  std::puts("no remove message");
  XCloseDisplay(display);
  return 1;
}

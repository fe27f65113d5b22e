#pragma once
// Who the window is to the desktop: its class (X11 WM_CLASS, the Wayland app id), which must be
// the name of the desktop entry, so that docks and task bars put the window under the entry's
// icon; and the end of the launch that the desktop announced (startup notification), so that the
// launcher's busy cursor or spinner stops when the window is up.
#include <SDL.h>

#include <string>

namespace host {

// Before the video subsystem starts (SDL reads the class then). A class the user chose through
// SDL's own variables stays.
void ChooseWindowClass(const std::string& windowClass);
// After SDL has started: the variables are ours, not for the programs we start.
void ForgetWindowClassChoice();

// Once the window is shown. X11: tells the launcher "remove" for DESKTOP_STARTUP_ID (the
// startup-notification protocol) and marks the window with _NET_STARTUP_ID. Wayland: SDL hands
// XDG_ACTIVATION_TOKEN to the compositor when it shows the window. Either way the launch's
// token is then taken out of the environment, so that programs the application starts (the file
// opener) do not present it again. Returns what was done, for the log (empty: nothing).
std::string CompleteStartup(SDL_Window* window);

}  // namespace host

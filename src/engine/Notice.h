#pragma once
// A short message on screen for a few seconds (a toast): for what the user should know but need
// not answer, such as a page that could not be opened. The host draws it above the application;
// it belongs to the run that showed it and goes with it.
#include <optional>
#include <string>

namespace engine {

class MainLoop;

inline constexpr double NoticeSeconds = 4;

// Shows `text` now in the current run, replacing a notice already shown.
void ShowNotice(std::string text);
// The notice of `loop` still on screen at its present time, if any.
std::optional<std::string> CurrentNotice(const MainLoop& loop);
// Forgets the notice (a run ends; the next one may come to the same address).
void ClearNotice();

}  // namespace engine

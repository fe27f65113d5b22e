#include "framework/UIPageController.h"

#include <algorithm>

namespace app {

// The history starts empty with each controller; a current page left over from an earlier scene
// would point at a destroyed object.
UIPageController::UIPageController(std::int32_t maxCount) : maxCountShowed(maxCount) { activeNow = nullptr; }

UIPageController::~UIPageController() { activeNow = nullptr; }

void UIPageController::Show(UIPage* show) {
  // Trimming is one clear that keeps the newest entry, done when the list is found over its bound.
  if (static_cast<std::int64_t>(showed.size()) > maxCountShowed) {
    UIPage* last = showed.back();
    showed.clear();
    showed.push_back(last);
  }
  showed.push_back(show);
  activeNow = show;
}

void UIPageController::Hide() {
  if (showed.empty()) return;
  showed.pop_back();
  activeNow = showed.empty() ? nullptr : showed.back();
}

void UIPageController::ModalShown(UIPage* page) {
  if (std::find(modalPages.begin(), modalPages.end(), page) == modalPages.end()) modalPages.push_back(page);
}

void UIPageController::ModalHidden(UIPage* page, std::uint64_t frame) {
  if (std::erase(modalPages, page) > 0) modalHiddenFrame = frame;
}

bool UIPageController::BackKeyHeld(std::uint64_t frame) const {
  return !modalPages.empty() || modalHiddenFrame == frame;
}

}  // namespace app

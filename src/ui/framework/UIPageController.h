#pragma once
// The shared history of pages in the order they were shown. Going back does not pop it: the page
// returned to is appended again, so the history is a bounded log of activations and ActiveNow is
// always the page registered last. The way back is each page's `hide` link, not this list.
#include <cstdint>
#include <vector>

namespace app {

class UIPage;

class UIPageController {
 public:
  explicit UIPageController(std::int32_t maxCountShowed = 256);
  UIPageController(const UIPageController&) = delete;
  UIPageController& operator=(const UIPageController&) = delete;
  ~UIPageController();

  // One current page for the whole application; empty until the first registration.
  static UIPage* ActiveNow() { return activeNow; }

  void Show(UIPage* show);
  void Hide();

  const std::vector<UIPage*>& Showed() const { return showed; }
  std::int32_t MaxCountShowed() const { return maxCountShowed; }

 private:
  static inline UIPage* activeNow = nullptr;
  std::vector<UIPage*> showed;
  std::int32_t maxCountShowed;
};

}  // namespace app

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

  // Pages whose back key is their own while on screen (UIPage::backIsModal). The key stays held
  // for the rest of the frame in which the last of them went, so the press that closed a popup
  // does not also send the screen under it back.
  void ModalShown(UIPage* page);
  void ModalHidden(UIPage* page, std::uint64_t frame);
  bool BackKeyHeld(std::uint64_t frame) const;
  std::int32_t MaxCountShowed() const { return maxCountShowed; }

 private:
  static inline UIPage* activeNow = nullptr;
  std::vector<UIPage*> showed;
  std::int32_t maxCountShowed;
  std::vector<UIPage*> modalPages;
  std::uint64_t modalHiddenFrame = UINT64_MAX;
};

}  // namespace app

#pragma once
// One mod's description screen. On its first frame it pads the gallery so that the first and the
// last picture can each be scrolled to the middle. Each time it is shown the page returns to the
// top and re-measures its content once laid out. Install goes through the watch-ad offer: the
// install screen opens after the user accepted and the rewarded ad ended or failed; declining
// stays here. Versions opens the supported-versions popup; close goes through an interstitial to
// the mod list. The dots under the gallery mark the centred picture; a tap on one moves there.
#include <vector>

#include "engine/Routine.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ClickBinding.h"
#include "framework/ScreenHooks.h"

namespace app {

class AppDescriptionScreenView;
class PaginItem;

class AppDescriptionScreenController : public BaseScreenControllerWithClose, public DescriptionScreenHook {
 public:
  AppDescriptionScreenView* CurrentView() const { return currentView; }
  // A screen that serves every mod binds its view to `id`; a screen of its own mod accepts only that one.
  bool BindToMod(int id) override;

 protected:
  void OnCreate() override;
  // Gallery centring and its page dots.
  void OnStart() override;
  // The base (subscribe, close button), then the page to the top and the content re-measured.
  void Enabled() override;
  // Install, then versions, both ways.
  void Subscribe() override;
  void Unsubscribe() override;
  // Posted by the close path: to the mod list with the banner, not along the page history.
  engine::Routine GoBackJob() override;

 private:
  void OnInstallButtonClick();
  void OnVersionsButtonClick();
  void CentreGallery();
  void BindPagination();
  void UpdatePagination();
  void MarkPage(int page);
  engine::Routine UpdateContentSizeFitter();

  AppDescriptionScreenView* currentView = nullptr;
  ClickBinding installBinding;
  ClickBinding versionsBinding;
  std::vector<PaginItem*> paginItems;
  bool paginationBound = false;
  bool galleryRestarted = false;
};

}  // namespace app

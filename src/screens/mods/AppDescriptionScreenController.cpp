#include "screens/mods/AppDescriptionScreenController.h"

#include "engine/Log.h"
#include "engine/RoutineJob.h"
#include "engine/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/PostToMainLoop.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/mods/AppDescriptionScreenView.h"
#include "screens/mods/PaginItem.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void AppDescriptionScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<AppDescriptionScreenView>(view, *this, "AppDescriptionScreenView");
}

bool AppDescriptionScreenController::BindToMod(int id) {
  if (!currentView) return false;
  if (!currentView->Shared()) return currentView->ModId() == id;
  // Binding puts the gallery back at its first picture.
  galleryRestarted = currentView->Bind(id);
  return galleryRestarted;
}

void AppDescriptionScreenController::OnStart() {
  CentreGallery();
  BindPagination();
  BaseScreenControllerWithClose::OnStart();
}

void AppDescriptionScreenController::BindPagination() {
  if (paginationBound) return;
  engine::RectTransform* row = currentView ? currentView->Pagination() : nullptr;
  engine::ScrollRect* gallery = currentView ? currentView->ImagesScroll() : nullptr;
  auto* pager = gallery ? gallery->Object().GetComponent<engine::HorizontalScrollSnap>() : nullptr;
  if (!row || !pager) return;
  paginationBound = true;
  paginItems = row->Object().GetComponentsInChildren<PaginItem>(true);
  for (PaginItem* item : paginItems) {
    item->OnItemClick = [pager](int page) { pager->GoToPanel(page); };
  }
  pager->onPanelCentered.AddListener([this](int page, int) { MarkPage(page); });
  UpdatePagination();
}

// One dot per picture of the mod shown; a gallery longer than the dots leaves its last pictures
// without one, which the log says.
void AppDescriptionScreenController::UpdatePagination() {
  engine::ScrollRect* gallery = currentView ? currentView->ImagesScroll() : nullptr;
  engine::RectTransform* content = gallery ? gallery->Content() : nullptr;
  auto* pager = gallery ? gallery->Object().GetComponent<engine::HorizontalScrollSnap>() : nullptr;
  if (!content || !pager || paginItems.empty()) return;
  std::size_t pictures = 0;
  for (const auto& child : content->Object().Children()) pictures += child->ActiveSelf() ? 1 : 0;
  if (pictures > paginItems.size()) {
    engine::Log::Error("Description gallery with more pictures than page dots -> " + std::to_string(pictures));
  }
  for (std::size_t i = 0; i < paginItems.size(); ++i) paginItems[i]->Object().SetActive(i < pictures);
  if (galleryRestarted) {
    // The gallery starts again at its first picture: the pager is told too, or it would still
    // take the picture centred before for the centred one.
    galleryRestarted = false;
    pager->GoToPanel(0);
    MarkPage(0);
    return;
  }
  MarkPage(pager->CenteredPanel());
}

void AppDescriptionScreenController::MarkPage(int page) {
  for (PaginItem* item : paginItems) item->SetSelected(item->Id() == page);
}

// The padding is half of what the viewport has beyond the first (left) and the last (right)
// picture, truncated toward zero; the pictures' widths are their size deltas.
void AppDescriptionScreenController::CentreGallery() {
  if (!currentView || !currentView->Bound()) return;
  engine::ScrollRect* gallery = currentView->ImagesScroll();
  engine::RectTransform* content = gallery ? gallery->Content() : nullptr;
  if (!content) return;
  auto* group = content->Object().GetComponent<engine::HorizontalLayoutGroup>();
  // A screen that serves every mod keeps the pictures of a longer gallery inactive.
  std::vector<engine::RectTransform*> pictures;
  for (const auto& child : content->Object().Children()) {
    if (child->ActiveSelf()) pictures.push_back(child->GetComponent<engine::RectTransform>());
  }
  if (!group || pictures.empty()) {
    engine::Log::Error("Description gallery without a horizontal layout group or pictures -> " +
                       content->Object().Path());
    return;
  }
  engine::RectTransform* first = pictures.front();
  engine::RectTransform* last = pictures.back();
  const float width = gallery->ViewRect()->Size().x;
  engine::RectOffset padding;
  padding.left = static_cast<int>((width - first->SizeDelta().x) * 0.5f);
  padding.right = static_cast<int>((width - last->SizeDelta().x) * 0.5f);
  group->SetPadding(padding);
}

void AppDescriptionScreenController::Enabled() {
  BaseScreenControllerWithClose::Enabled();
  // Bound to another mod since it was last shown: another gallery to centre.
  if (currentView && currentView->Shared()) CentreGallery();
  // Shown for the first time, the page has not had its first-frame step yet; the dots are bound
  // now so that the frame it is shown in already has as many dots as pictures, the first marked.
  BindPagination();
  UpdatePagination();
  if (currentView && currentView->ContentScroll()) currentView->ContentScroll()->SetNormalizedPosition({0, 1});
  engine::RoutineJob::Make(UpdateContentSizeFitter()).Start();
}

engine::Routine AppDescriptionScreenController::UpdateContentSizeFitter() {
  engine::ContentSizeFitter* fitter = currentView ? currentView->ContentSizeFitter() : nullptr;
  if (!fitter) co_return;
  fitter->SetEnabled(false);
  co_await engine::WaitEndOfFrame{};
  fitter->SetEnabled(true);
}

void AppDescriptionScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  if (!currentView) return;
  installBinding.Attach(currentView->InstallButton(), [this] { OnInstallButtonClick(); });
  versionsBinding.Attach(currentView->VersionsButton(), [this] { OnVersionsButtonClick(); });
}

void AppDescriptionScreenController::Unsubscribe() {
  installBinding.Detach();
  versionsBinding.Detach();
  BaseScreenControllerWithClose::Unsubscribe();
}

void AppDescriptionScreenController::OnInstallButtonClick() {
  soundsManager->PlayClick();
  const int id = currentView->ModId();
  // Runs where the ad SDK reports the end of the rewarded ad; the screen change waits for the loop.
  windowsManager->ShowWatchAdPopup(
      [this, id] { PostToMainLoop([this, id] { windowsManager->ShowInstallModScreen(id); }); }, nullptr);
}

void AppDescriptionScreenController::OnVersionsButtonClick() {
  soundsManager->PlayClick();
  windowsManager->ShowVersionsPopup(currentView->ModId());
}

engine::Routine AppDescriptionScreenController::GoBackJob() {
  co_await engine::WaitEndOfFrame{};
  windowsManager->ShowMainScreen();
  adsManager->ShowBannerAd();
}

}  // namespace app

#pragma once
// The elements of one mod's description screen: a vertically scrolling page with a horizontal
// picture gallery, the install and the supported-versions buttons. One such screen per mod is
// prepared in the layout with that mod's texts and pictures.
#include "ui/framework/BaseScreenViewWithClose.h"

namespace engine {
class Button;
class ContentSizeFitter;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace app {

class PaginItem;

class AppDescriptionScreenView : public BaseScreenViewWithClose {
 public:
  int ModId() const { return modId; }
  engine::Button* VersionsButton() const { return versionsButton; }
  engine::Button* InstallButton() const { return installButton; }
  engine::ScrollRect* ContentScroll() const { return contentScroll; }
  // Its content holds the pictures as children, laid out by a horizontal layout group.
  engine::ScrollRect* ImagesScroll() const { return imagesScroll; }
  engine::ContentSizeFitter* ContentSizeFitter() const { return contentSizeFitter; }
  // The gallery pager's content and a pagination item template; layout data only.
  engine::RectTransform* ScrollSnapContent() const { return scrollSnapContent; }
  PaginItem* PaginItemPrefab() const { return paginItemPrefab; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  int modId = 0;
  engine::Button* versionsButton = nullptr;
  engine::Button* installButton = nullptr;
  engine::ScrollRect* contentScroll = nullptr;
  engine::ScrollRect* imagesScroll = nullptr;
  engine::ContentSizeFitter* contentSizeFitter = nullptr;
  engine::RectTransform* scrollSnapContent = nullptr;
  PaginItem* paginItemPrefab = nullptr;
};

}  // namespace app

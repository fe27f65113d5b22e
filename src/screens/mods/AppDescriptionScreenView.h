#pragma once
// The elements of one mod's description screen: a vertically scrolling page with a horizontal
// picture gallery, the install and the supported-versions buttons. Either the layout prepares one
// such screen per mod with that mod's texts and pictures, or one screen (with `looks` set) serves
// every mod and is bound to the one it shows when it is opened.
#include <memory>
#include <string>

#include "framework/BaseScreenViewWithClose.h"

namespace engine {
class Button;
class ContentSizeFitter;
class LocalizedText;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace app {

class ModLooks;
class PaginItem;

class AppDescriptionScreenView : public BaseScreenViewWithClose {
 public:
  int ModId() const { return modId; }
  // Serves every mod (see Bind).
  bool Shared() const { return looks != nullptr; }
  // Shows mod `id`: its title, description and gallery, and the name AppDescriptionScreen_<id>.
  // Gallery pictures are kept and reused for the next mod. False for an id outside the catalogue.
  bool Bind(int id);
  // Has its mod's content: always for a screen of its own mod, after the first Bind for a shared one.
  bool Bound() const { return !Shared() || bound; }
  static std::string ObjectName(int id) { return "AppDescriptionScreen_" + std::to_string(id); }
  engine::Button* VersionsButton() const { return versionsButton; }
  engine::Button* InstallButton() const { return installButton; }
  engine::ScrollRect* ContentScroll() const { return contentScroll; }
  // Its content holds the pictures as children, laid out by a horizontal layout group.
  engine::ScrollRect* ImagesScroll() const { return imagesScroll; }
  engine::ContentSizeFitter* ContentSizeFitter() const { return contentSizeFitter; }
  // The gallery pager's content and a pagination item template; layout data only.
  engine::RectTransform* ScrollSnapContent() const { return scrollSnapContent; }
  PaginItem* PaginItemPrefab() const { return paginItemPrefab; }
  // The gallery's page indicator: pagination items in picture order, as many as the longest
  // gallery needs; may be absent.
  engine::RectTransform* Pagination() const { return pagination; }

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
  engine::RectTransform* pagination = nullptr;
  std::shared_ptr<ModLooks> looks;
  engine::LocalizedText* titleText = nullptr;
  engine::LocalizedText* descriptionText = nullptr;
  bool bound = false;
};

}  // namespace app

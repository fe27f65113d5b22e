#pragma once
// The elements of the two library pages: the list of packs in the game ("In your game") and one
// pack's page. The rows of both (packs, worlds) are built from layout templates at run time.
#include <memory>

#include "framework/BaseScreenViewWithClose.h"

namespace engine {
class Button;
class Image;
class Label;
class LayoutTemplate;
class ScrollRect;
class SceneObject;
}  // namespace engine

namespace app {

class LibraryScreenView : public BaseScreenViewWithClose {
 public:
  engine::Label* searchText = nullptr;
  engine::Label* statusText = nullptr;
  engine::Button* filterAll = nullptr;
  engine::Button* filterBehavior = nullptr;
  engine::Button* filterResource = nullptr;
  engine::Button* filterSkin = nullptr;
  engine::Button* locationsButton = nullptr;
  engine::Button* emptyButton = nullptr;  // deletes the kept removals for good (asks first)  // where the game is: every location found, to pick one
  engine::ScrollRect* list = nullptr;
  std::shared_ptr<engine::LayoutTemplate> itemTemplate;

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
};

class LibraryPackScreenView : public BaseScreenViewWithClose {
 public:
  engine::Image* iconImage = nullptr;  // the pack's own icon, else the default pack picture
  engine::Label* nameText = nullptr;
  engine::Label* infoText = nullptr;
  engine::Label* descriptionText = nullptr;
  engine::Label* dependenciesText = nullptr;
  engine::Label* statusText = nullptr;
  engine::Label* worldsNote = nullptr;
  engine::Button* removeButton = nullptr;
  engine::Button* restoreButton = nullptr;
  engine::Button* updateButton = nullptr;
  engine::Button* openFolderButton = nullptr;
  engine::Button* conflictButton = nullptr;
  engine::SceneObject* worlds = nullptr;  // where the world rows go
  std::shared_ptr<engine::LayoutTemplate> worldTemplate;

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
};

}  // namespace app

#pragma once
// The library pages: "In your game" lists the packs in the game (searched by typing, filtered by
// kind, or narrowed to one catalogue mod's packs), and a pack's page shows its details, what it
// needs and what needs it, turns it on and off per world, removes, restores, updates (through its
// catalogue mod) and opens its folder. Both follow the library: an outside change shows at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Signal.h"
#include "platform/ChildProcess.h"
#include "platform/PackManifest.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ClickBinding.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace platform {
struct LibraryPack;
class GameLibrary;
}  // namespace platform

namespace app {

class ModCatalogue;
class GameLibraryService;
class InstalledAddons;
class LibraryPackScreenController;
class LibraryPackScreenView;
class LibraryScreenView;

class LibraryScreenController : public BaseScreenControllerWithClose {
 public:
  // Every pack; with a mod id, only the packs of that catalogue mod.
  void ShowLibrary(std::optional<int> modId = std::nullopt);
  const std::string& Query() const { return query; }
  // The packs shown now, as indices into the library's packs.
  std::size_t Shown() const { return rows.size(); }

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnUpdate() override;
  void OnCloseEvent() override;

 private:
  void Rebuild();
  void RebuildLocations();
  void SetFilter(std::optional<platform::PackType> type);

  LibraryScreenView* libraryView = nullptr;
  GameLibraryService* service = nullptr;
  InstalledAddons* installed = nullptr;
  ModCatalogue* appCore = nullptr;
  std::string query;
  std::optional<platform::PackType> typeFilter;
  std::optional<int> modFilter;
  std::vector<engine::SceneObject*> rows;
  std::string builtKey;  // what the rows show: rebuilt only when it changes
  void EmptyRemovals();
  std::vector<ClickBinding> filterBindings{6};
  bool confirmEmpty = false;
  bool showLocations = false;
  engine::ListenerToken changedToken = 0;
};

class LibraryPackScreenController : public BaseScreenControllerWithClose {
 public:
  // The pack in `folder` (uuid `uuid`); it stays on the page after it is removed, for restoring.
  void ShowPack(const std::string& uuid, const std::string& folder);
  const std::string& Uuid() const { return uuid; }

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnCloseEvent() override;

 private:
  void Rebuild();
  void Act(const std::string& what);
  void SetWorld(const std::string& worldId, bool on);
  void Status(const std::string& text);
  std::optional<int> CatalogueMod(bool newerOnly) const;

  LibraryPackScreenView* packView = nullptr;
  GameLibraryService* service = nullptr;
  InstalledAddons* installed = nullptr;
  ModCatalogue* appCore = nullptr;
  std::string uuid;
  std::string folder;
  std::string lastName;
  bool confirmRemove = false;
  std::vector<engine::SceneObject*> worldRows;
  std::string builtKey;
  std::vector<ClickBinding> bindings{5};
  engine::ListenerToken changedToken = 0;
  platform::ChildProcess opener;
};

// On a button (or above one): opens the library, narrowed to the mod of the InstalledMark above it when there is
// one (the description page's "Installed" mark), else with every pack (the mod list's header).
class LibraryLink : public engine::Component {
 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void Attach();
  engine::Button* Target() const;
  engine::Button* attached = nullptr;
  engine::ListenerToken token = 0;
};

}  // namespace app

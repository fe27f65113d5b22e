/*
 * Draws the pack library, a single pack's page and the link that opens the library. Both screens
 * work the same way: a click or a service signal changes some state, and Rebuild compares a key
 * made from that state with the one last drawn and recreates the rows only when they differ. A row
 * click hands the pack's uuid and folder to the pack page, whose actions change the library,
 * refresh the service and rebuild. Rebuild does nothing on an inactive screen, so the screen has
 * to be shown first. The service may have no library, and each user of it tests for that.
 */
#include "screens/mods/LibraryScreenController.h"

#include <algorithm>
#include <cctype>

#include "services/catalogue/ModCatalogue.h"
#include "services/SoundsManager.h"
#include "engine/Container.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "services/library/GameLibraryService.h"
#include "services/catalogue/InstalledAddons.h"
#include "screens/mods/InstalledMark.h"
#include "screens/mods/LibraryScreenView.h"
#include "services/catalogue/ModDescription.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "platform/GameLibrary.h"
#include "platform/LibraryError.h"
#include "platform/FileOpener.h"
#include "platform/GameDataFolder.h"
#include "platform/GameLocations.h"
#include "framework/PostToMainLoop.h"
#include "framework/ScreenElements.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManager.h"

namespace app {
namespace {

// Shows a pack's pack_icon.png in `image`; the layout's default pack picture stands in for a pack
// without one, and the renderer draws it too for an icon that cannot be read. Nothing is read
// here: the renderer reads an icon when its row is first drawn.
void ShowPackIcon(engine::Image* image, const std::filesystem::path& icon) {
  // Without a sprite from the layout there is no default to fall back on, so the image is left as
  // it is.
  if (!image || !image->GetSprite()) return;
  std::shared_ptr<engine::Sprite> packaged = image->GetSprite();
  // The pack page uses one image for pack after pack. A sprite with a file is an outside picture
  // set earlier, so the default is made again from its fallback name; otherwise a pack without an
  // icon would show the icon of the one before.
  if (!packaged->file.empty()) {
    auto fallback = std::make_shared<engine::Sprite>();
    fallback->name = fallback->texture = packaged->fallback;
    fallback->textureSize = packaged->textureSize;
    packaged = std::move(fallback);
  }
  image->SetSprite(icon.empty() ? packaged : engine::OutsidePicture(icon, *packaged));
}

engine::Image* RowIcon(engine::SceneObject& row) {
  engine::SceneObject* icon = row.Find("Icon");
  return icon ? icon->GetComponent<engine::Image>() : nullptr;
}

std::string Text(const std::string& key) { return engine::Locales().GetString(key); }

// Rows go at the end of the frame; until then they must neither show, nor take input, nor answer
// to their name.
void DropRows(std::vector<engine::SceneObject*>& rows) {
  for (engine::SceneObject* row : rows) {
    row->SetName(row->Name() + " (old)");
    row->SetActive(false);
    row->Destroy();
  }
  // The pointers are let go at once, as the objects behind them do not outlive the frame.
  rows.clear();
}

std::string TypeText(platform::PackType type) { return Text("library_type_" + std::string(platform::PackTypeName(type))); }

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence the cast to unsigned char. The text is changed
  // byte by byte, not by whole multi-byte characters.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string WorldNames(const platform::GameLibrary& library, const std::vector<std::string>& ids) {
  std::string names;
  for (const std::string& id : ids) {
    // The id stays as the name when no world of the library has it.
    std::string name = id;
    for (const platform::LibraryWorld& world : library.Worlds()) {
      if (world.id == id) name = world.name;
    }
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

std::string SizeText(std::uint64_t bytes) {
  char text[32];
  // From 1,048,576 bytes up the size is given in MB with one decimal: 1,572,864 bytes become "1.5
  // MB".
  if (bytes >= 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  } else {
    std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024.0 + 0.5);
  }
  return text;
}

// The message for a refusal, in the interface language; the detail (names, uuids) as the model
// gave it.
std::string RefusalText(const platform::LibraryError& error) {
  using platform::LibraryFailure;
  // Busy is the one case shown without the error's own text. A failure without a case here falls
  // under "library_failed" and keeps its detail.
  switch (error.Failure()) {
    case LibraryFailure::MissingDependency: return Text("library_missing_dependency") + "\n" + error.what();
    case LibraryFailure::Busy: return Text("import_busy");
    case LibraryFailure::BadListFile: return Text("library_bad_list") + "\n" + error.what();
    default: return Text("library_failed") + "\n" + error.what();
  }
}

}  // namespace

// ---- The list -------------------------------------------------------------------------------

void LibraryScreenController::Inject(const engine::Container& container) {
  BaseScreenControllerWithClose::Inject(container);
  // Any of these three may come back null; the code that uses them tests for it.
  service = container.TryResolve<GameLibraryService>();
  installed = container.TryResolve<InstalledAddons>();
  appCore = container.TryResolve<ModCatalogue>();
}

void LibraryScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  libraryView = ScreenViewAs<LibraryScreenView>(view, *this, "LibraryScreenView");
}

void LibraryScreenController::ShowLibrary(std::optional<int> modId) {
  // An empty key matches no state, so the next Rebuild draws the list even if nothing else
  // changed.
  builtKey.clear();
  engine::Log::Info(modId ? "Library shown -> packs of mod " + std::to_string(*modId) : std::string("Library shown -> every pack"));
  modFilter = modId;
  showLocations = false;
  query.clear();
  typeFilter.reset();
  // Refreshing before the screen is shown lets its first Rebuild work on the current packs. The
  // Rebuild at the end costs little when the list was already drawn during showing, because the
  // keys are then equal.
  if (service) service->Refresh();
  ShowThis(false);
  Rebuild();
}

void LibraryScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  // Added before the view is tested, and Unsubscribe removes it without looking at the view, so
  // the two stay paired even when the view is missing.
  if (service) changedToken = service->OnChanged.AddListener([this] { Rebuild(); });
  if (!libraryView) return;
  // "All" undoes every narrowing: the kind, the mod and the search.
  filterBindings[0].Attach(libraryView->filterAll, [this] {
    modFilter.reset();
    query.clear();
    SetFilter(std::nullopt);
  });
  filterBindings[1].Attach(libraryView->filterBehavior, [this] { SetFilter(platform::PackType::Behavior); });
  filterBindings[2].Attach(libraryView->filterResource, [this] { SetFilter(platform::PackType::Resource); });
  filterBindings[3].Attach(libraryView->filterSkin, [this] { SetFilter(platform::PackType::Skin); });
  // The slot numbers carry no order; each slot only has to be used once, and Unsubscribe detaches
  // them all.
  filterBindings[5].Attach(libraryView->emptyButton, [this] { EmptyRemovals(); });
  filterBindings[4].Attach(libraryView->locationsButton, [this] {
    soundsManager->PlayClick();
    showLocations = !showLocations;
    builtKey.clear();
    Rebuild();
  });
  // Changes signalled while the screen was not subscribed were missed, so the state is compared
  // once here.
  Rebuild();
}

void LibraryScreenController::Unsubscribe() {
  if (service && changedToken != 0) service->OnChanged.RemoveListener(changedToken);
  changedToken = 0;
  for (ClickBinding& binding : filterBindings) binding.Detach();
  BaseScreenControllerWithClose::Unsubscribe();
}

void LibraryScreenController::OnCloseEvent() {
  soundsManager->PlayClick();
  PostToMainLoop(GoBackJob());
}

void LibraryScreenController::SetFilter(std::optional<platform::PackType> type) {
  soundsManager->PlayClick();
  // Choosing a kind also leaves the list of locations. The search and the mod filter stay in
  // force, so the narrowings add up; only "All" clears them before coming here.
  showLocations = false;
  typeFilter = type;
  Rebuild();
}

// Typing searches by name while this page is on top; Backspace takes back a letter.
void LibraryScreenController::OnUpdate() {
  const UIPage* page = GetPage();
  if (!page || UIPageController::ActiveNow() != page) return;
  engine::Input& input = Loop().GetInput();
  std::string typed;
  for (char c : input.TextTyped()) {
    // Control characters, DEL and the backquote are dropped. The unsigned comparison lets bytes
    // from 0x80 up through, so the parts of a multi-byte letter are kept.
    if (static_cast<unsigned char>(c) >= 0x20 && c != '`' && c != 0x7F) typed.push_back(c);
  }
  bool erased = input.GetKeyDown(engine::KeyCode::Backspace) && !query.empty();
  // Backspace on an empty query counts as no input, so it causes no rebuild.
  if (typed.empty() && !erased) return;
  // Erasing comes before appending: with "abc" in the query, Backspace and a typed "d" in the same
  // frame give "abd".
  if (erased) engine::DropLastCharacter(query);
  query += typed;
  Rebuild();
}

void LibraryScreenController::Rebuild() {
  // These tests come before builtKey is stored, so a call that stops here does not keep a later
  // one from drawing.
  if (!libraryView || !libraryView->list || !libraryView->list->Content() || !libraryView->itemTemplate) return;
  if (!Object().ActiveInHierarchy()) return;
  platform::GameLibrary* current = service ? service->Library() : nullptr;
  // Everything the rows depend on goes into the key. Query "sword" with no kind, mod 3 and
  // generation 7 begins "sword||3|7|". The library's address tells apart two libraries with the
  // same generation, and the translated title changes the key when the language changes it. A new
  // input to the list has to be added here, or changing it will not redraw.
  std::string key = query + "|" + (typeFilter ? std::string(platform::PackTypeName(*typeFilter)) : "") + "|" +
                    (modFilter ? std::to_string(*modFilter) : "") + "|" + std::to_string(current ? current->Generation() : 0) + "|" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(current)) + "|" + engine::Locales().GetString("library_title");
  if (showLocations) key += "|locations";
  if (key == builtKey) return;
  builtKey = key;
  // Dropped before any new row is made: the names below are numbered by rows.size(), so they start
  // at 0 again and would clash with old rows that kept theirs.
  DropRows(rows);
  if (showLocations) {
    RebuildLocations();
    return;
  }
  if (libraryView->searchText) {
    std::string filter;
    if (modFilter && appCore) {
      // A mod id outside the catalogue throws out_of_range; the search line then simply goes
      // without the mod's title.
      try {
        filter = Text("library_of_mod") + " " + Text(std::string(appCore->GetModDescription(*modFilter).titleKey)) + "  ";
      } catch (const std::out_of_range&) {
      }
    }
    libraryView->searchText->SetText(filter + (query.empty() ? Text("library_search_hint") : Text("library_search") + " " + query));
  }
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  // The old rows are already gone here, so without a library the list is empty beside its message.
  if (!library) {
    if (libraryView->statusText) libraryView->statusText->SetText(Text("library_no_game"));
    return;
  }
  // An empty list still filters: with a mod filter set and no uuids found, for an unknown mod id
  // or a missing service, no pack passes the test below.
  std::vector<std::string> modUuids;
  if (modFilter && appCore && installed) {
    try {
      modUuids = installed->PackUuids(std::string(appCore->GetModDescription(*modFilter).GetFileName()));
    } catch (const std::out_of_range&) {
    }
  }
  const std::string wanted = Lower(query);
  // Counted over the whole library, so the status mentions conflicts even when the filters hide
  // the packs concerned.
  std::size_t conflicts = library->Conflicts().size();
  for (const platform::LibraryPack& pack : library->Packs()) {
    if (typeFilter && pack.type != *typeFilter) continue;
    if (modFilter && std::find(modUuids.begin(), modUuids.end(), pack.uuid) == modUuids.end()) continue;
    // The search looks for the query anywhere in the name, ignoring case: "SWO" finds "Better
    // Swords".
    if (!wanted.empty() && Lower(pack.name).find(wanted) == std::string::npos) continue;
    std::string details = pack.version.ToString() + " · " + TypeText(pack.type) + " · " +
                          (pack.worlds.empty() ? Text("library_worlds_none") : Text("library_worlds_on") + " " + WorldNames(*library, pack.worlds));
    nlohmann::json parameters = {{"name", "LibraryPackItem_" + std::to_string(rows.size())}, {"title", pack.name}, {"details", details}};
    engine::SceneObject& row = libraryView->itemTemplate->Instantiate(libraryView->list->Content()->Object(), parameters);
    ShowPackIcon(RowIcon(row), pack.icon);
    if (auto* button = row.GetComponent<engine::Button>()) {
      // The uuid and folder are copied because the click comes long after this loop, when the
      // library's pack list may have changed. Both are needed: the uuid alone does not tell two
      // copies of a pack apart.
      button->onClick.AddListener([this, uuid = pack.uuid, folder = pack.folder.string()] {
        soundsManager->PlayClick();
        for (LibraryPackScreenController* page : Loop().GetScene().FindAll<LibraryPackScreenController>()) page->ShowPack(uuid, folder);
      });
    }
    rows.push_back(&row);
  }
  if (libraryView->statusText) {
    // "library_empty" means the library has no packs at all, "library_no_match" that the filters
    // let none through. With rows present the text is empty, or just the conflict notice.
    std::string status = rows.empty() ? Text(library->Packs().empty() ? "library_empty" : "library_no_match") : "";
    if (conflicts > 0) status += (status.empty() ? "" : "\n") + Text("library_conflicts");
    libraryView->statusText->SetText(status);
  }
}

// The first tap says how many removals would go; the second deletes them for good.
void LibraryScreenController::EmptyRemovals() {
  soundsManager->PlayClick();
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  if (!library || !libraryView->statusText) return;
  std::size_t kept = library->Removals().List().size();
  // With nothing to delete, a confirmation still pending is withdrawn too, so removals made later
  // are asked about afresh.
  if (kept == 0) {
    confirmEmpty = false;
    libraryView->statusText->SetText(Text("library_no_removals"));
    return;
  }
  if (!confirmEmpty) {
    confirmEmpty = true;
    libraryView->statusText->SetText(Text("library_confirm_empty") + " (" + std::to_string(kept) + ")");
    return;
  }
  // Reset before the deletion, so the next tap asks again whatever comes of this one.
  confirmEmpty = false;
  std::size_t emptied = library->Removals().Empty();
  engine::Log::Info("Removed packs deleted for good -> " + std::to_string(emptied));
  libraryView->statusText->SetText(Text("library_emptied"));
}

// Every place the game was found, the one in use marked; a tap makes one the game folder, kept in
// the user settings file and used at once.
void LibraryScreenController::RebuildLocations() {
  if (libraryView->searchText) libraryView->searchText->SetText(Text("library_locations_hint"));
  if (libraryView->statusText) libraryView->statusText->SetText("");
  std::vector<platform::GameLocation> locations = platform::GameLocations::Find(Loop().Config());
  if (locations.empty() && libraryView->statusText) libraryView->statusText->SetText(Text("library_no_game"));
  for (const platform::GameLocation& location : locations) {
    // The title grows from the kind, then ": " and the label if there is one, then the in-use mark
    // for the selected place.
    std::string title = Text("library_location_" + std::string(platform::GameLocationKindName(location.kind)));
    if (!location.label.empty()) title += ": " + location.label;
    if (location.selected) title += " · " + Text("library_location_in_use");
    nlohmann::json parameters = {{"name", "LibraryLocationItem_" + std::to_string(rows.size())},
                                 {"title", title},
                                 {"details", location.folder.string()}};
    engine::SceneObject& row = libraryView->itemTemplate->Instantiate(libraryView->list->Content()->Object(), parameters);
    if (engine::Image* icon = RowIcon(row)) icon->Object().SetActive(false);  // a place, not a pack
    if (auto* button = row.GetComponent<engine::Button>()) {
      // The folder is captured by value, since the list of locations is local and gone by the time
      // of a click.
      button->onClick.AddListener([this, folder = location.folder] {
        soundsManager->PlayClick();
        // A failure to write the settings file is only logged. The choice still goes into the
        // running configuration below, so it applies now but is not kept in the file.
        try {
          platform::UserSettingsFile::Store(std::string(platform::GameDataFolderKey), folder.string());
        } catch (const std::exception& error) {
          engine::Log::Warning(std::string("Game folder not stored -> ") + error.what());
        }
        Loop().Config().Set(std::string(platform::GameDataFolderKey), folder.string());
        engine::Log::Info("Game folder chosen -> " + folder.string());
        showLocations = false;
        builtKey.clear();
        // The service refreshes after the configuration has the new folder and before the list is
        // drawn. Rebuild drops the very row whose click is being handled, which works because rows
        // are only destroyed at the end of the frame.
        if (service) service->Refresh();
        Rebuild();
        // Set last, because Rebuild writes its own status text and would replace this one.
        if (libraryView->statusText) libraryView->statusText->SetText(Text("library_location_done"));
      });
    }
    rows.push_back(&row);
  }
}

// ---- A pack's page --------------------------------------------------------------------------

void LibraryPackScreenController::Inject(const engine::Container& container) {
  BaseScreenControllerWithClose::Inject(container);
  service = container.TryResolve<GameLibraryService>();
  installed = container.TryResolve<InstalledAddons>();
  appCore = container.TryResolve<ModCatalogue>();
}

void LibraryPackScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  packView = ScreenViewAs<LibraryPackScreenView>(view, *this, "LibraryPackScreenView");
}

void LibraryPackScreenController::ShowPack(const std::string& packUuid, const std::string& packFolder) {
  uuid = packUuid;
  folder = packFolder;
  // A removal confirmed halfway for one pack must not count for the next one shown. The last name
  // is cleared for a like reason: a pack that is not found would otherwise appear under its
  // predecessor's name.
  confirmRemove = false;
  builtKey.clear();
  lastName.clear();
  // The page is shown before Rebuild, which returns at once while the object is inactive.
  ShowThis(false);
  if (packView && packView->statusText) packView->statusText->SetText("");
  Rebuild();
}

void LibraryPackScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  if (service) changedToken = service->OnChanged.AddListener([this] { Rebuild(); });
  if (!packView) return;
  // Each button passes the name of its action to Act, which compares these exact strings; one it
  // does not know would change nothing in the library.
  bindings[0].Attach(packView->removeButton, [this] { Act("remove"); });
  bindings[1].Attach(packView->restoreButton, [this] { Act("restore"); });
  bindings[2].Attach(packView->updateButton, [this] { Act("update"); });
  bindings[3].Attach(packView->openFolderButton, [this] { Act("open"); });
  bindings[4].Attach(packView->conflictButton, [this] { Act("conflict"); });
  Rebuild();
}

void LibraryPackScreenController::Unsubscribe() {
  if (service && changedToken != 0) service->OnChanged.RemoveListener(changedToken);
  changedToken = 0;
  for (ClickBinding& binding : bindings) binding.Detach();
  BaseScreenControllerWithClose::Unsubscribe();
}

void LibraryPackScreenController::OnCloseEvent() {
  soundsManager->PlayClick();
  PostToMainLoop(GoBackJob());
}

void LibraryPackScreenController::Status(const std::string& text) {
  if (packView && packView->statusText) packView->statusText->SetText(text);
}

// Returns the first catalogue mod whose packaged file contains this pack's uuid. With newerOnly
// the packaged version must also be higher than that of the copy in `folder`: 1.2.0 against an
// installed 1.1.0 gives the id, while an equal version lets the search go on.
std::optional<int> LibraryPackScreenController::CatalogueMod(bool newerOnly) const {
  if (!appCore || !installed || !appCore->ModDescriptions()) return std::nullopt;
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  const ModDescriptionsSO& catalogue = *appCore->ModDescriptions();
  for (int id = 0; id < catalogue.Count(); ++id) {
    std::optional<platform::PackVersion> packaged = installed->PackagedVersion(std::string(catalogue.GetByID(id).GetFileName()), uuid);
    if (!packaged) continue;
    if (!newerOnly) return id;
    if (!library) return std::nullopt;
    for (const platform::LibraryPack& pack : library->Packs()) {
      if (pack.uuid == uuid && pack.folder == folder && *packaged > pack.version) return id;
    }
  }
  return std::nullopt;
}

void LibraryPackScreenController::Rebuild() {
  if (!packView || !Object().ActiveInHierarchy()) return;
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  // The same scheme as in the list: the pack's identity, the library's generation and address, and
  // a translated text that stands for the language. Status messages are not part of it and are not
  // touched by this method, so they survive a rebuild.
  std::string key = uuid + "|" + folder + "|" + std::to_string(library ? library->Generation() : 0) + "|" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(library)) + "|" + engine::Locales().GetString("library_title");
  if (key == builtKey) return;
  builtKey = key;
  DropRows(worldRows);
  const platform::LibraryPack* pack = nullptr;
  if (library) {
    for (const platform::LibraryPack& candidate : library->Packs()) {
      // The exact copy is looked up first, by uuid and folder together, since several packs may
      // share a uuid.
      if (candidate.uuid == uuid && candidate.folder.string() == folder) pack = &candidate;
    }
    // Restored under another name, or rolled back: the same uuid still is this pack.
    if (!pack) {
      for (const platform::LibraryPack& candidate : library->Packs()) {
        // Packs kept inside a world are passed over here. If several others match, the last one is
        // taken.
        if (candidate.uuid == uuid && candidate.inWorld.empty()) {
          pack = &candidate;
          // Act opens this folder and CatalogueMod compares versions by it, so it has to follow
          // the pack before either uses it.
          folder = candidate.folder.string();
        }
      }
    }
  }
  // Worked out separately from `pack`: the restore button depends only on a kept removal with this
  // uuid, so it is there when the pack itself is gone.
  bool restorable = false;
  if (library) {
    for (const platform::RemovalEntry& entry : library->Removals().List()) {
      if (entry.uuid == uuid) restorable = true;
    }
  }
  // Accepts a button the layout lacks and calls SetActive only when the state really changes.
  auto show = [](engine::Button* button, bool shown) {
    if (button && button->Object().ActiveSelf() != shown) button->Object().SetActive(shown);
  };
  show(packView->removeButton, pack != nullptr);
  show(packView->openFolderButton, pack != nullptr);
  show(packView->restoreButton, restorable);
  show(packView->updateButton, pack && CatalogueMod(true).has_value());
  bool conflict = false;
  if (library && pack) {
    for (const platform::LibraryConflict& c : library->Conflicts()) conflict = conflict || c.uuid == uuid;
  }
  show(packView->conflictButton, conflict);
  ShowPackIcon(packView->iconImage, pack ? pack->icon : std::filesystem::path());
  // The page stays open after a removal so that the pack can be restored from it. It shows the
  // name remembered from the last successful build, or the uuid if there was none, and the world
  // rows have already been dropped.
  if (!pack) {
    if (packView->nameText) packView->nameText->SetText(lastName.empty() ? uuid : lastName);
    if (packView->infoText) packView->infoText->SetText(Text(restorable ? "library_removed" : "library_gone"));
    if (packView->descriptionText) packView->descriptionText->SetText("");
    if (packView->dependenciesText) packView->dependenciesText->SetText("");
    if (packView->worldsNote) packView->worldsNote->SetText("");
    return;
  }
  lastName = pack->name;
  if (packView->nameText) packView->nameText->SetText(pack->name);
  std::string info = Text("library_version") + " " + pack->version.ToString() + " · " + TypeText(pack->type) + " · " +
                     SizeText(pack->size) + "\n" + pack->uuid + "\n" + pack->folder.string();
  // Any packaged version counts here, unlike for the update button, which needs a newer one.
  if (std::optional<int> mod = CatalogueMod(false); mod && appCore) {
    info += "\n" + Text("library_from_catalogue") + " " + Text(std::string(appCore->GetModDescription(*mod).titleKey));
  }
  if (conflict) info += "\n" + Text("library_conflict");
  if (packView->infoText) packView->infoText->SetText(info);
  if (packView->descriptionText) packView->descriptionText->SetText(pack->description);
  // Dependencies are stored as uuids. One that matches a pack in the library is shown by that
  // pack's name, one without a match keeps its uuid, and module dependencies follow as they are.
  std::string needs;
  for (const std::string& dependency : pack->dependencies) {
    std::string name = dependency;
    for (const platform::LibraryPack& other : library->Packs()) {
      if (other.uuid == dependency) name = other.name;
    }
    needs += (needs.empty() ? "" : ", ") + name;
  }
  for (const std::string& module : pack->moduleDependencies) needs += (needs.empty() ? "" : ", ") + module;
  std::string neededBy;
  for (const platform::LibraryPack* dependent : library->Dependents(*pack)) neededBy += (neededBy.empty() ? "" : ", ") + dependent->name;
  if (packView->dependenciesText) {
    packView->dependenciesText->SetText(Text("library_needs") + " " + (needs.empty() ? Text("library_nothing") : needs) + "\n" +
                                        Text("library_needed_by") + " " + (neededBy.empty() ? Text("library_nothing") : neededBy));
  }
  // Skin packs get a note in place of world switches, so the rows below are never made for them.
  if (pack->type == platform::PackType::Skin) {
    if (packView->worldsNote) packView->worldsNote->SetText(Text("library_skin_note"));
    return;
  }
  if (packView->worldsNote) packView->worldsNote->SetText(library->Worlds().empty() ? Text("library_no_worlds") : "");
  if (!packView->worlds || !packView->worldTemplate) return;
  for (const platform::LibraryWorld& world : library->Worlds()) {
    // A pack that lies inside a world gets a row for that world alone; one with an empty inWorld
    // gets a row for each world.
    if (!pack->inWorld.empty() && pack->inWorld != world.id) continue;
    bool on = std::find(pack->worlds.begin(), pack->worlds.end(), world.id) != pack->worlds.end();
    nlohmann::json parameters = {{"name", "WorldRow_" + world.id}, {"key", ""}, {"isOn", on}, {"rect", {{"sizeDelta", {984, 120}}}},
                                 {"layoutHeight", 120}};
    engine::SceneObject& row = packView->worldTemplate->Instantiate(*packView->worlds, parameters);
    if (engine::SceneObject* caption = row.Find("Caption")) {
      if (auto* label = caption->GetComponent<engine::Label>()) label->SetText(world.name);
    }
    if (auto* toggle = row.GetComponent<engine::Toggle>()) {
      // Added after the row was created with its isOn value, so that setting the first state does
      // not call SetWorld and change the library. The world's id is copied, because the list it
      // comes from may change before the switch is used.
      toggle->onValueChanged.AddListener([this, id = world.id](bool value) { SetWorld(id, value); });
    }
    worldRows.push_back(&row);
  }
}

void LibraryPackScreenController::SetWorld(const std::string& worldId, bool on) {
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  if (!library) return;
  soundsManager->PlayClick();
  try {
    platform::LibraryOutcome outcome = on ? library->Enable(uuid, worldId) : library->Disable(uuid, worldId);
    std::string text = Text(on ? "library_enabled" : "library_disabled");
    // Warnings go to the user below the result; the steps carried out are only logged.
    for (const std::string& warning : outcome.warnings) text += "\n" + warning;
    for (const std::string& line : outcome.done) engine::Log::Info("Library -> " + line);
    Status(text);
  } catch (const platform::LibraryError& error) {
    engine::Log::Warning(std::string("Library change refused -> ") + error.what());
    Status(RefusalText(error));
  }
  service->Refresh();
  Rebuild();
}

void LibraryPackScreenController::Act(const std::string& what) {
  platform::GameLibrary* library = service ? service->Library() : nullptr;
  if (!library) return;
  soundsManager->PlayClick();
  // Updating and opening the folder change nothing in the library, so they return before the
  // refresh at the end.
  if (what == "update") {
    if (std::optional<int> mod = CatalogueMod(true)) windowsManager->ShowAppDescriptionScreen(*mod);
    return;
  }
  if (what == "open") {
    opener = platform::ChildProcess::Spawn({std::string(platform::FileOpener::DefaultProgram), folder});
    engine::Log::Info("Pack folder opened -> " + folder);
    return;
  }
  try {
    platform::LibraryOutcome outcome;
    if (what == "remove") {
      // The first tap passes false. If the library answers with NeedsConfirmation, the handler
      // below sets the flag and the next tap passes true; a removal that needs no confirmation
      // goes through at once.
      outcome = library->Remove(uuid, confirmRemove);
      confirmRemove = false;
      Status("");  // the page itself now says it was removed
    } else if (what == "restore") {
      outcome = library->Restore(uuid);
      Status(Text("library_restored"));
    } else if (what == "conflict") {
      outcome = library->ResolveConflict(uuid);
      Status(Text("library_conflict_resolved"));
    }
    for (const std::string& line : outcome.done) engine::Log::Info("Library -> " + line);
    for (const std::string& line : outcome.warnings) engine::Log::Warning("Library -> " + line);
  } catch (const platform::LibraryError& error) {
    // Not a failure but a question: the error's text is shown with the request, and the flag lets
    // the next tap go ahead.
    if (error.Failure() == platform::LibraryFailure::NeedsConfirmation) {
      confirmRemove = true;
      Status(Text("library_confirm_remove") + "\n" + error.what());
    } else {
      engine::Log::Warning(std::string("Library change refused -> ") + error.what());
      Status(RefusalText(error));
    }
  }
  // Runs after a refusal as well, so the page is compared with the library's present state in
  // either case. The message set above stays, since Rebuild leaves the status text alone.
  service->Refresh();
  Rebuild();
}

// ---- The way in -----------------------------------------------------------------------------

engine::Button* LibraryLink::Target() const {
  // A button on the object itself takes precedence over one found among its children.
  if (auto* own = Object().GetComponent<engine::Button>()) return own;
  return Object().GetComponentInChildren<engine::Button>(true);
}

void LibraryLink::OnEnable() { Attach(); }

// Children made after this object may get their button later than OnEnable: OnStart tries again.
void LibraryLink::OnStart() { Attach(); }

void LibraryLink::Attach() {
  engine::Button* button = Target();
  // The token shows whether a listener is in place, so OnStart adds no second one after OnEnable
  // succeeded; a doubled listener would open the library twice per click.
  if (!button || token != 0) return;
  attached = button;
  token = button->onClick.AddListener([this] {
    std::optional<int> modId;
    // Below an InstalledMark the link opens the library narrowed to that mark's mod, elsewhere
    // with every pack. The mark is read at click time, so an item rebound to another mod leads to
    // the right one.
    if (const InstalledMark* mark = Object().GetComponentInParent<InstalledMark>()) modId = mark->ModId();
    for (LibraryScreenController* screen : Loop().GetScene().FindAll<LibraryScreenController>()) screen->ShowLibrary(modId);
  });
}

void LibraryLink::OnDisable() {
  // The button itself, as found then: below an object being hidden it no longer shows as active.
  if (attached && token != 0) attached->onClick.RemoveListener(token);
  // With both cleared, the next OnEnable looks for the button again and can attach to a different
  // one.
  attached = nullptr;
  token = 0;
}

}  // namespace app

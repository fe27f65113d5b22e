/*
 * Checks a loaded layout against the mod catalogue and produces the array of mods that a layout is
 * built from. The validator walks all objects once, collecting list items, per-mod screens, window
 * managers and a versions popup, then runs the whole-catalogue checks on what it collected.
 * Problems go to the layout's Fail with the object and field at fault, and the checks are written
 * on the understanding that Fail does not return. CatalogueLayoutData is independent of that pass:
 * it reads the catalogue and asks a callback for picture sizes.
 */
#include "screens/mods/CatalogueLayoutValidator.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/WindowsManagerView.h"
#include "screens/mods/AppDescriptionScreenView.h"
#include "screens/mods/ModSelectScrollViewItem.h"
#include "screens/mods/VersionsPopupView.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace app {
namespace {

// Pairs a mod id with the object that carries it, so that list items and description screens can
// share one check and the message can still point at the object.
struct ModPart {
  const engine::SceneObject* object;
  int modId;
};

// Three mods give "0 to 2"; an empty catalogue gets its own wording, since the formula would give
// "0 to -1".
std::string IdRange(int count) {
  return count == 0 ? "the catalogue is empty" : "the catalogue's mod ids are 0 to " + std::to_string(count - 1);
}

// One part per mod id: none outside the catalogue, none twice, none missing (when the layout has
// parts of this kind at all).
void CheckOnePerMod(const engine::LayoutValidation& layout, const std::vector<ModPart>& parts, int count,
                    std::string_view field, const std::string& what) {
  // A layout without list items, or whose only description screen is shared, passes here.
  if (parts.empty()) return;
  // Slot i holds the first object seen with mod id i, and null means that the id has not turned up
  // yet.
  std::vector<const engine::SceneObject*> byId(static_cast<std::size_t>(count), nullptr);
  for (const ModPart& part : parts) {
    const std::string id = std::to_string(part.modId);
    // Has to come before the slot lookup: the id is used as an index right after, and a negative
    // one would turn into a huge size_t.
    if (part.modId < 0 || part.modId >= count) {
      layout.Fail(*part.object, field, what + " for mod id " + id + ", which is not in the catalogue (" + IdRange(count) + ")");
    }
    // A reference to the slot, so the assignment below records the object in `byId` itself.
    const engine::SceneObject*& first = byId[static_cast<std::size_t>(part.modId)];
    if (first) layout.Fail(*part.object, field, "a second " + what + " for mod id " + id + " (the first is '" + layout.PathOf(*first) + "')");
    first = part.object;
  }
  // Gathers all absent ids into one message: with four mods and parts for 0 and 2 it reads "1, 3".
  // As no single object is to blame, the first part stands in as the location.
  std::string missing;
  for (int id = 0; id < count; ++id) {
    if (!byId[static_cast<std::size_t>(id)]) missing += (missing.empty() ? "" : ", ") + std::to_string(id);
  }
  if (!missing.empty()) {
    layout.Fail(*parts.front().object, field,
                "no " + what + " for mod id " + missing + " (the catalogue has " + std::to_string(count) + " mods)");
  }
}

// Entry i of the window manager's list must be the description screen of mod i.
void CheckScreenList(const engine::LayoutValidation& layout, const engine::SceneObject& object,
                     const WindowsManagerView& view, int count) {
  constexpr std::string_view field = "WindowsManagerView.appDescriptionScreens";
  const auto& screens = view.AppDescriptionScreens();
  // One screen that binds itself to each mod needs no list.
  if (view.AppDescriptionScreen() && screens.empty()) return;
  // The loop below indexes the list up to `count`, so the lengths must match first.
  if (static_cast<int>(screens.size()) != count) {
    layout.Fail(object, field,
                "lists " + std::to_string(screens.size()) + " description screens, the catalogue has " + std::to_string(count) +
                    " mods (entry i must be the description screen of mod i)");
  }
  for (int i = 0; i < count; ++i) {
    const BaseScreenControllerWithClose* controller = screens[static_cast<std::size_t>(i)];
    // Goes from the controller to the view on the same object, because the mod id is kept by the
    // view. An empty entry and a controller without this view both end up null and share one
    // message, which adds the object's path only when there is a controller.
    const auto* screen = controller ? controller->Object().GetComponent<AppDescriptionScreenView>() : nullptr;
    const std::string entry = "entry " + std::to_string(i);
    if (!screen) {
      layout.Fail(object, field, entry + (controller ? " ('" + layout.PathOf(controller->Object()) + "')" : std::string()) +
                                     " is not a description screen");
    }
    // Checks the position, not just the presence: a list holding screens 0, 2, 1 has the right
    // length and no duplicates, yet fails at entry 1.
    if (screen->ModId() != i) {
      layout.Fail(object, field,
                  entry + " is '" + layout.PathOf(screen->Object()) + "', the description screen of mod " +
                      std::to_string(screen->ModId()) + "; entry i must be the description screen of mod i");
    }
  }
}

// The description screen centres its first and last gallery picture on its first frame.
void CheckGallery(const engine::LayoutValidation& layout, const AppDescriptionScreenView& view) {
  const engine::ScrollRect* gallery = view.ImagesScroll();
  // A view without a gallery, or a gallery without content, is not judged here; only an existing
  // but empty content is refused.
  if (!gallery || !gallery->Content()) return;
  if (gallery->Content()->Object().Children().empty()) {
    layout.Fail(view.Object(), "AppDescriptionScreenView.imagesScroll",
                "the gallery of mod " + std::to_string(view.ModId()) + " has no pictures (it needs at least one)");
  }
}

// Collects the gaps of all locales before failing, so one load shows everything to translate. The
// result looks like: locale "de" lacks versions_2, versions_5; locale "fr" lacks versions_1.
void CheckVersionTexts(const engine::LayoutValidation& layout, const engine::Localization& locales, int count,
                       const engine::SceneObject* versionsPopup) {
  std::string problems;
  for (const auto& locale : locales.AvailableLocales()) {
    std::string missing;
    const engine::StringTable* texts = locales.FindTable(locale->code, engine::Localization::DefaultTable);
    VersionsKeys keys;
    for (int id = 0; id < count; ++id) {
      std::string_view key = keys.Of(id);
      // A locale with no default table at all counts as lacking every key.
      if (!texts || !texts->Find(key)) {
        if (!missing.empty()) missing += ", ";
        missing += key;
      }
    }
    if (!missing.empty()) problems += (problems.empty() ? "" : "; ") + ("locale \"" + locale->code + "\" lacks " + missing);
  }
  if (problems.empty()) return;
  std::string problem = "versions texts missing: " + problems + " (the versions popup shows \"versions_\" + (mod id + 1) for every mod)";
  // Picks the best place to report: the versions popup if the layout has one, else the first root,
  // else an error without a location. Each later line is reached only when the earlier one did not
  // apply, because Fail ends the check.
  if (versionsPopup) layout.Fail(*versionsPopup, "VersionsPopupView.versionsText", problem);
  if (!layout.Roots().empty()) layout.Fail(*layout.Roots().front(), "", problem);
  throw engine::LayoutError("", "", "", problem);
}

}  // namespace

void AddCatalogueValidator(engine::LayoutLoader& loader, const ModDescriptionsSO& catalogue,
                           const engine::Localization& locales) {
  loader.AddValidator([&catalogue, &locales](const engine::LayoutValidation& layout) {
    // The count is read at each load rather than when the validator is added, so it matches the
    // catalogue of that moment.
    const int count = catalogue.Count();
    std::vector<ModPart> items;
    std::vector<ModPart> screens;
    std::vector<std::pair<const engine::SceneObject*, const WindowsManagerView*>> managers;
    const engine::SceneObject* versionsPopup = nullptr;
    for (const engine::SceneObject* object : layout.Objects()) {
      if (const auto* item = object->GetComponent<ModSelectScrollViewItem>()) items.push_back({object, item->ModId()});
      // A screen that serves every mod is bound when it is opened.
      if (const auto* screen = object->GetComponent<AppDescriptionScreenView>(); screen && !screen->Shared()) {
        screens.push_back({object, screen->ModId()});
        // Runs during the walk, so an empty gallery is reported before any missing or duplicate
        // id.
        CheckGallery(layout, *screen);
      }
      if (const auto* view = object->GetComponent<WindowsManagerView>()) managers.emplace_back(object, view);
      if (!versionsPopup && object->GetComponent<VersionsPopupView>()) versionsPopup = object;
    }
    // Ids are verified before the window manager's list, so a wrong id on a screen is reported at
    // that screen and not as a misplaced list entry.
    CheckOnePerMod(layout, items, count, "ModSelectScrollViewItem.modId", "list item");
    CheckOnePerMod(layout, screens, count, "AppDescriptionScreenView.modId", "description screen");
    for (const auto& [object, view] : managers) CheckScreenList(layout, *object, *view, count);
    CheckVersionTexts(layout, locales, count, versionsPopup);
  });
}

// Walks the ids from 0 upwards, so row i describes mod i. A mod without pictures gets an empty
// gallery array, not a missing key.
nlohmann::json CatalogueLayoutData(const ModDescriptionsSO& catalogue, const PictureSize& pictureSize) {
  nlohmann::json rows = nlohmann::json::array();
  for (int id = 0; id < catalogue.Count(); ++id) {
    const ModEntry mod = catalogue.GetByID(id);
    nlohmann::json gallery = nlohmann::json::array();
    for (std::string_view name : mod.galleryPictures) {
      const std::string picture(name);
      engine::Vec2 size;
      // The callback knows only the picture name, so its error is wrapped with the mod id and file
      // name. One unreadable picture aborts the whole array.
      try {
        size = pictureSize(picture);
      } catch (const std::exception& error) {
        throw std::runtime_error("Mod " + std::to_string(id) + " (" + std::string(mod.fileName) + "): gallery picture " +
                                 picture + ": " + error.what());
      }
      // The JSON library turns a list of pairs with string keys into an object, so each picture
      // becomes one with three members. The casts drop any fraction of a pixel.
      gallery.push_back({{"picture", picture}, {"width", static_cast<int>(size.x)}, {"height", static_cast<int>(size.y)}});
    }
    rows.push_back({{"id", id},
                    {"fileName", mod.fileName},
                    {"titleKey", mod.titleKey},
                    {"descriptionKey", mod.descriptionKey},
                    {"iconPicture", mod.iconPicture},
                    {"listPicture", mod.listPicture},
                    {"versionsKey", ModDescriptionsSO::VersionsKey(id)},
                    {"gallery", std::move(gallery)}});
  }
  return rows;
}

}  // namespace app

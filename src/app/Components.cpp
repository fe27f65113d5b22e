#include "app/Components.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "app/CoreComponents.h"
#include "app/ImportFileButton.h"
#include "debug/DebugComponents.h"
#include "engine/Audio.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/utils/UiUtilsComponents.h"
#include "gameplay/GameEvent.h"
#include "gameplay/GameplayComponents.h"
#include "screens/ads/AdsComponents.h"
#include "screens/general/ScreensComponents.h"
#include "screens/mods/CatalogueLayoutValidator.h"
#include "screens/mods/ModsComponents.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "services/catalogue/ModLooks.h"

namespace app {
namespace {

// A sound named in layout data: "sounds/click.wav" or just "click" (sounds/click.wav). Each file is
// decoded once per loader.
std::function<std::shared_ptr<engine::AudioClip>(const nlohmann::json&)> SoundResolver(const AssetPaths& assets) {
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<engine::AudioClip>>>();
  return [assets, cache](const nlohmann::json& value) {
    if (!value.is_string()) throw std::runtime_error("a sound is named by a string");
    std::string name = value.get<std::string>();
    std::filesystem::path relative = name.find('/') == std::string::npos && !name.ends_with(".wav")
                                         ? std::filesystem::path("sounds") / (name + ".wav")
                                         : std::filesystem::path(name);
    if (auto it = cache->find(relative.string()); it != cache->end()) return it->second;
    std::filesystem::path file = assets.Find(relative);
    if (file.empty()) throw std::runtime_error("no sound " + relative.string() + " in " + assets.Describe());
    auto clip = engine::AudioClip::LoadWav(file);
    (*cache)[relative.string()] = clip;
    return clip;
  };
}

}  // namespace

void RegisterAllComponents(engine::ComponentRegistry& registry) {
  registry.Register<engine::MainLoopDispatcher>("MainLoopDispatcher");
  registry.Register<engine::AudioSource>("AudioSource");
  registry.Register<ImportFileButton>("ImportFileButton");
  engine::RegisterUiComponents(registry);
  RegisterCoreComponents(registry);
  RegisterFrameworkComponents(registry);
  RegisterModsComponents(registry);
  RegisterAdsComponents(registry);
  RegisterDebugComponents(registry);
  RegisterGameplayComponents(registry);
  RegisterUiUtilsComponents(registry);
  RegisterScreensComponents(registry);
}

void ConfigureLayoutLoader(engine::LayoutLoader& loader, const AssetPaths& assets, const engine::Localization* locales) {
  // Pictures are generated at build time, so the sprite library reads the root that has them.
  auto sprites = std::make_shared<engine::SpriteLibrary>(assets.RootFor("images"));
  loader.AddAssetResolver<engine::Sprite>("Sprite", [sprites](const nlohmann::json& value) { return sprites->Resolve(value); });
  loader.AddAssetResolver<engine::AudioClip>("AudioClip", SoundResolver(assets));

  // One channel object per name, shared by everything that names it.
  auto channels = std::make_shared<std::map<std::string, std::shared_ptr<GameEvent>>>();
  loader.AddAssetResolver<GameEvent>("GameEvent", [channels](const nlohmann::json& value) {
    if (!value.is_string()) throw std::runtime_error("an event channel is named by a string");
    auto& channel = (*channels)[value.get<std::string>()];
    if (!channel) channel = std::make_shared<GameEvent>();
    return channel;
  });

  if (locales) {
    // The settings popup's language pager: one panel per available locale, in the service's order.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& locale : locales->AvailableLocales()) rows.push_back({{"code", locale->code}, {"name", locale->name}});
    loader.SetData("locales", std::move(rows));
  }

  std::filesystem::path catalogueFile = assets.Find("catalogue.json");
  if (catalogueFile.empty()) {
    // Only a layout that shows mods needs one; for those its absence is the catalogue's failure.
    std::string where = assets.Describe();
    loader.AddAssetResolver<ModDescriptionsSO>("ModDescriptionsSO", [where](const nlohmann::json&) -> std::shared_ptr<ModDescriptionsSO> {
      throw engine::AssetUnavailable("catalogue.json: no such catalogue file (assets: " + where + ")");
    });
    return;
  }
  std::shared_ptr<ModDescriptionsSO> catalogue =
      ModDescriptionsSO::LoadFile(catalogueFile, assets.RootFor("addons") / "addons");
  if (locales && !locales->AvailableLocales().empty()) catalogue->CheckVersionKeys(*locales);
  // Rows per mod for templates that repeat over the catalogue, made only when a layout names them.
  loader.SetData("mods", std::function<nlohmann::json()>([catalogue, sprites] {
    // Through the sprite library, which reads each picture's size once however many mods show it.
    nlohmann::json mods = CatalogueLayoutData(*catalogue, [sprites](const std::string& picture) {
      const auto sprite = sprites->Get(picture);
      return engine::Vec2{sprite->rect.width, sprite->rect.height};
    });
    for (auto& entry : mods) {
      entry["number"] = entry["id"].get<int>() + 1;
      nlohmann::json pictures = nlohmann::json::array();
      for (std::string_view picture : catalogue->GetByID(entry["id"].get<int>()).galleryPictures) pictures.push_back(picture);
      entry["galleryPictures"] = std::move(pictures);
    }
    return mods;
  }));
  loader.AddAssetResolver<ModDescriptionsSO>("ModDescriptionsSO", [catalogue](const nlohmann::json&) { return catalogue; });
  // Built at the first layout field that names it, then shared (the loader keeps assets by name).
  loader.AddAssetResolver<ModLooks>("ModLooks", [catalogue, sprites](const nlohmann::json&) {
    return std::make_shared<ModLooks>(catalogue, sprites);
  });
  // The validator reads the catalogue at each load; the resolver above keeps it alive as long.
  if (locales) AddCatalogueValidator(loader, *catalogue, *locales);
}

}  // namespace app

#pragma once
// The mod catalogue: the packaged, ordered list of mods. A mod's id is its position, from 0.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "services/catalogue/ModDescription.h"

namespace engine {
class Localization;
}

namespace app {

// A catalogue file that breaks the catalogue's rules; the text names the file, the entry and the field.
class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ModDescriptionsSO {
 public:
  ModDescriptionsSO() = default;
  explicit ModDescriptionsSO(std::vector<ModDescription> data) : data(std::move(data)) {}

  // Reads a catalogue: a JSON array of records {"fileName", and optionally "titleKey",
  // "descriptionKey", "iconPicture", "listPicture", "galleryPictures"}. Every file name must be a
  // plain file name with a save name (see ModDescription::GetSaveName); with `addonsFolder` given,
  // each must also name a file there. Unknown fields are refused, so a misspelt one cannot slip
  // through. Throws CatalogueError.
  static std::shared_ptr<ModDescriptionsSO> LoadFile(const std::filesystem::path& file,
                                                     const std::filesystem::path& addonsFolder = {});

  // The entry at position `id`; std::out_of_range for an id outside 0 .. Count() - 1.
  const ModDescription& GetByID(int id) const;
  int Count() const { return static_cast<int>(data.size()); }
  const std::vector<ModDescription>& Data() const { return data; }

  // The versions popup reads "versions_<id + 1>" for every mod; throws CatalogueError listing the
  // keys that the default locale lacks.
  void CheckVersionKeys(const engine::Localization& locales) const;
  static std::string VersionsKey(int id) { return "versions_" + std::to_string(id + 1); }

 private:
  std::vector<ModDescription> data;
};

}  // namespace app

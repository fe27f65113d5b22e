#pragma once
// The mod catalogue: the packaged, ordered list of mods. A mod's id is its position, from 0.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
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

// "versions_<id + 1>", made in a buffer of its own: for checks that look up the key of every mod.
class VersionsKeys {
 public:
  // Valid until the next call.
  std::string_view Of(int id);

 private:
  static constexpr std::size_t Prefix = 9;
  char text[Prefix + 12] = {'v', 'e', 'r', 's', 'i', 'o', 'n', 's', '_'};
};

class ModDescriptionsSO {
 public:
  ModDescriptionsSO() = default;
  explicit ModDescriptionsSO(const std::vector<ModDescription>& data);

  // Reads a catalogue: a JSON array of records {"fileName", and optionally "titleKey",
  // "descriptionKey", "iconPicture", "listPicture", "galleryPictures"}. Every file name must be a
  // plain file name with a save name (see SaveNameOf); with `addonsFolder` given, each must also
  // name a file there. Unknown fields are refused, so a misspelt one cannot slip through. Throws
  // CatalogueError.
  static std::shared_ptr<ModDescriptionsSO> LoadFile(const std::filesystem::path& file,
                                                     const std::filesystem::path& addonsFolder = {});

  // The entry at position `id`, valid as long as this catalogue; std::out_of_range for an id
  // outside 0 .. Count() - 1.
  ModEntry GetByID(int id) const;
  int Count() const { return firsts.empty() ? 0 : static_cast<int>(firsts.size() - 1); }

  // The versions popup reads "versions_<id + 1>" for every mod; throws CatalogueError listing the
  // keys that the default locale lacks.
  void CheckVersionKeys(const engine::Localization& locales) const;
  static std::string VersionsKey(int id);

  // Adds an entry at the end: its strings go into the catalogue's one text.
  void Append(std::string_view fileName, std::string_view titleKey, std::string_view descriptionKey,
              std::string_view iconPicture, std::string_view listPicture, const GalleryPictures& gallery);
  // Room for `bytes` more of text, so that a reader that knows an upper bound fills it in place.
  void ReserveText(std::size_t bytes) { text.reserve(text.size() + bytes); }

 private:
  // Each entry's strings one after another in one text, 5 fields then its gallery pictures: no
  // allocation per entry, and a few bytes of bounds per string.
  static constexpr std::size_t Fields = 5;
  void AddString(std::string_view value);

  std::string text;
  std::vector<std::uint32_t> bounds;  // where each string begins; one more for the end of the last
  std::vector<std::uint32_t> firsts;  // entry i's first string; one more for the end
};

}  // namespace app

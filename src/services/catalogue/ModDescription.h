#pragma once
// One entry of the mod catalogue and the save name derived from its file name.
#include <string>
#include <vector>

namespace app {

// How a manual save ended; the parameter of AppCore::SetSavingResult.
enum class SavingResult { Successful = 0, Unsuccessful = 1, None = 2 };

struct ModDescription {
  // The add-on file in the packaged "addons" folder, with its extension; by convention an ordering
  // prefix and an underscore come first ("07_BetterBoats.mcaddon").
  std::string fileName;
  // What the list item and the description screen templates show for this mod (keys into the
  // "Translations" table and picture names); empty when the catalogue does not give them.
  std::string titleKey;
  std::string descriptionKey;
  std::string iconPicture;
  std::string listPicture;
  std::vector<std::string> galleryPictures;

  const std::string& GetFileName() const { return fileName; }
  // Everything up to and including the first underscore dropped, and a space put before the last
  // dot: "12_Forest_Pack.hd.zip" -> "Forest_Pack.hd .zip". The native installer saves the file under
  // this name. Throws std::out_of_range for a name without that form: shorter than 2 characters, no
  // underscore, an underscore first, or no dot after the prefix.
  std::string GetSaveName() const;
};

}  // namespace app

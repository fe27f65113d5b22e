#pragma once
// One entry of the mod catalogue and the save name derived from its file name: ModDescription as a
// record of its own (to build a catalogue from), ModEntry as the catalogue keeps it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// How a manual save ended; the parameter of AppCore::SetSavingResult.
enum class SavingResult { Successful = 0, Unsuccessful = 1, None = 2 };

// Everything up to and including the first underscore dropped, and a space put before the last
// dot: "12_Forest_Pack.hd.zip" -> "Forest_Pack.hd .zip". The native installer saves the file under
// this name. Throws std::out_of_range for a name without that form: shorter than 2 characters, no
// underscore, an underscore first, or no dot after the prefix.
std::string SaveNameOf(std::string_view fileName);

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
  std::string GetSaveName() const { return SaveNameOf(fileName); }
};

// The gallery picture names of a catalogue entry, in order.
class GalleryPictures {
 public:
  GalleryPictures() = default;
  // `bounds[i]` .. `bounds[i + 1]` is picture i in `text`.
  GalleryPictures(const char* text, const std::uint32_t* bounds, std::size_t count)
      : text(text), bounds(bounds), count(count) {}

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t i) const { return {text + bounds[i], bounds[i + 1] - bounds[i]}; }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    iterator() = default;
    iterator(const GalleryPictures* pictures, std::size_t at) : pictures(pictures), at(at) {}
    std::string_view operator*() const { return (*pictures)[at]; }
    iterator& operator++() {
      ++at;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at;
      return before;
    }
    bool operator==(const iterator& other) const { return at == other.at; }

   private:
    const GalleryPictures* pictures = nullptr;
    std::size_t at = 0;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, count}; }

 private:
  const char* text = nullptr;
  const std::uint32_t* bounds = nullptr;
  std::size_t count = 0;
};

// A catalogue entry as ModDescriptionsSO keeps it: the same fields as views of the catalogue's
// text, valid as long as the catalogue.
struct ModEntry {
  std::string_view fileName;
  std::string_view titleKey;
  std::string_view descriptionKey;
  std::string_view iconPicture;
  std::string_view listPicture;
  GalleryPictures galleryPictures;

  std::string_view GetFileName() const { return fileName; }
  std::string GetSaveName() const { return SaveNameOf(fileName); }
};

}  // namespace app

// Draws every picture the application shows, from the catalogue and our own procedural art.
//
//   picture_gen CATALOGUE OUTPUT_FOLDER STAMP_FILE
//   picture_gen --app-icon SIZE FILE
//
// For each catalogue record: its icon (128 x 128, also each pack's pack_icon.png), its list picture
// (480 x 270) and its gallery pictures (506 high; odd-numbered ones 900 wide, even-numbered 601 wide,
// so the gallery's padding has different widths to adapt to). Then the interface pictures. The same
// input gives the same bytes on every run. PNG files in OUTPUT_FOLDER that this run did not draw are
// removed, so a renamed mod leaves nothing stale behind. STAMP_FILE lists what was written.
// The second form draws only the application logo, SIZE pixels square, for the desktop icons.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "OutputFile.h"
#include "picture/ModArt.h"
#include "picture/PixelWorld.h"
#include "picture/UiArt.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int listWidth = 480, listHeight = 270, listScale = 3;
constexpr int galleryWideWidth = 900, galleryNarrowWidth = 601, galleryHeight = 506, galleryScale = 4;
constexpr int iconScale = 4;

struct Writer {
  fs::path folder;
  std::set<std::string> written;
  std::string stamp;

  void Write(const std::string& name, const tools::Canvas& picture) {
    if (name.empty() || name.find('/') != std::string::npos || !name.ends_with(".png")) {
      throw std::runtime_error("picture names are plain .png file names: \"" + name + "\"");
    }
    if (!written.insert(name).second) throw std::runtime_error("picture named twice: " + name);
    tools::WriteOutputFile(folder / name, picture.EncodePng());
    stamp += name + " " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + "\n";
  }
};

// "01_GlowTorches.mcaddon" -> "GlowTorches": the part between the ordering prefix and the extension.
std::string ModName(const std::string& fileName) {
  const auto underscore = fileName.find('_');
  const auto dot = fileName.rfind('.');
  if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore + 1) {
    throw std::runtime_error("catalogue file name without prefix, name and extension: " + fileName);
  }
  return fileName.substr(underscore + 1, dot - underscore - 1);
}

std::string Text(const json& record, const char* field) {
  if (!record.contains(field) || !record[field].is_string()) {
    throw std::runtime_error(std::string("catalogue record without a text field \"") + field + "\": " + record.dump());
  }
  return record[field].get<std::string>();
}

tools::Canvas Scene(const tools::ModArt& art, int width, int height, int scale, int variant) {
  const int texelWidth = (width + scale - 1) / scale, texelHeight = (height + scale - 1) / scale;
  return tools::Finish(art.scene(texelWidth, texelHeight, variant), scale, width, height);
}

void DrawMod(Writer& writer, const json& record) {
  const tools::ModArt& art = tools::FindModArt(ModName(Text(record, "fileName")));
  writer.Write(Text(record, "iconPicture"), art.icon().ScaledNearest(iconScale));
  writer.Write(Text(record, "listPicture"), Scene(art, listWidth, listHeight, listScale, 0));
  const json& gallery = record.value("galleryPictures", json::array());
  if (!gallery.is_array() || gallery.empty()) {
    throw std::runtime_error("catalogue record without gallery pictures: " + record.dump());
  }
  for (std::size_t i = 0; i < gallery.size(); ++i) {
    if (!gallery[i].is_string()) throw std::runtime_error("gallery picture names are texts: " + record.dump());
    const int number = static_cast<int>(i) + 1;
    const int width = number % 2 == 1 ? galleryWideWidth : galleryNarrowWidth;
    writer.Write(gallery[i].get<std::string>(), Scene(art, width, galleryHeight, galleryScale, number));
  }
}

json ReadCatalogue(const fs::path& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  json catalogue = json::parse(file, nullptr, false);
  if (catalogue.is_discarded() || !catalogue.is_array() || catalogue.empty()) {
    throw std::runtime_error(path.string() + " must be a non-empty JSON array of mod records");
  }
  return catalogue;
}

int SizeArgument(const std::string& text) {
  std::size_t used = 0;
  int size = 0;
  try {
    size = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw std::runtime_error("icon size is a whole number of pixels: \"" + text + "\"");
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string(argv[1]) == "--app-icon") {
      if (argc != 4) throw std::runtime_error("usage: picture_gen --app-icon SIZE FILE");
      tools::WriteOutputFile(argv[3], tools::AppIcon(SizeArgument(argv[2])).EncodePng());
      return 0;
    }
    if (argc != 4) throw std::runtime_error("usage: picture_gen CATALOGUE OUTPUT_FOLDER STAMP_FILE");
    const json catalogue = ReadCatalogue(argv[1]);
    Writer writer{argv[2], {}, {}};
    fs::create_directories(writer.folder);
    for (const json& record : catalogue) DrawMod(writer, record);
    for (const auto& picture : tools::UiPictures()) writer.Write(picture.fileName, picture.draw());
    for (const auto& item : fs::directory_iterator(writer.folder)) {
      const std::string name = item.path().filename().string();
      if (item.path().extension() == ".png" && !writer.written.contains(name)) fs::remove(item.path());
    }
    tools::WriteOutputFile(argv[3], writer.stamp);
    std::printf("picture_gen: %zu pictures into %s\n", writer.written.size(), writer.folder.c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "picture_gen: %s\n", failure.what());
    return 1;
  }
}

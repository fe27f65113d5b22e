/*
 * Builds an assets folder with a catalogue of any chosen length by repeating the packaged entries.
 * Unchanged folders are linked, while the catalogue and locale files are written anew. Each repeat
 * then gets its versions text in every locale.
 */
#include "support/LargeCatalogue.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return nlohmann::json::parse(in);
}

void WriteJson(const std::filesystem::path& file, const nlohmann::json& value) {
  std::ofstream out(file);
  out << value.dump(1);
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void Link(const std::filesystem::path& target, const std::filesystem::path& link) {
  // A link to a missing target would be created without complaint and fail only later, in the
  // program under test.
  if (!std::filesystem::exists(target)) throw std::runtime_error("missing " + target.string() + " (build first)");
  std::filesystem::create_directory_symlink(target, link);
}

}  // namespace

std::filesystem::path WriteLargeCatalogueAssets(const std::filesystem::path& folder, int count,
                                                const std::filesystem::path& sourceAssets,
                                                const std::filesystem::path& buildAssets) {
  // Whatever was in `folder` is lost; links from an earlier run are removed without following them
  // into the source or build tree.
  std::filesystem::remove_all(folder);
  // A real folder, not a link, because the locale files written below would otherwise land in the
  // source tree.
  std::filesystem::create_directories(folder / "locales");
  for (const char* part : {"layout"}) Link(sourceAssets / part, folder / part);
  for (const char* part : {"addons", "images", "sounds"}) Link(buildAssets / part, folder / part);
  std::filesystem::copy_file(sourceAssets / "settings.json", folder / "settings.json");
  std::filesystem::copy_file(sourceAssets / "locales" / "locales.json", folder / "locales" / "locales.json");

  const nlohmann::json packaged = ReadJson(sourceAssets / "catalogue.json");
  // An empty catalogue would also make the modulo below divide by zero.
  if (!packaged.is_array() || packaged.empty()) throw std::runtime_error("the packaged catalogue is empty");
  const int packagedCount = static_cast<int>(packaged.size());
  nlohmann::json catalogue = nlohmann::json::array();
  // With 3 packaged entries and a count of 7 the order is 0, 1, 2, 0, 1, 2, 0; a count below 3
  // shortens the list.
  for (int id = 0; id < count; ++id) catalogue.push_back(packaged[static_cast<std::size_t>(id % packagedCount)]);
  WriteJson(folder / "catalogue.json", catalogue);

  // Mod i shows versions_<i + 1>: a repeat shows the text of the entry it repeats.
  for (const auto& entry : std::filesystem::directory_iterator(sourceAssets / "locales")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json" || name == "locales.json") continue;
    nlohmann::json locale = ReadJson(entry.path());
    nlohmann::json& texts = locale["Translations"];
    for (int id = packagedCount; id < count; ++id) {
      const std::string from = "versions_" + std::to_string(id % packagedCount + 1);
      // With 3 packaged entries, id 7 copies versions_2 to versions_8. A text the locale lacks is
      // skipped, as indexing it would add a null.
      if (texts.contains(from)) texts["versions_" + std::to_string(id + 1)] = texts[from];
    }
    WriteJson(folder / "locales" / name, locale);
  }
  return folder;
}

}  // namespace testsupport

/*
 * Builds the folders and files of game data on disk for tests. Pack calls meet in WritePack, which
 * picks the folder from the pack's type and writes the manifest that Manifest composes; worlds and
 * servers are written directly. Everything goes through Write, which creates missing parent
 * folders, so calls can come in any order and a repeated call overwrites the same files.
 */
#include "support/GameFolders.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// A file that could not be opened leaves the stream failed, so the check after writing reports
// that case too.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Folder names and manifest module types differ: "resource" becomes "resources" and "skin" becomes
// "skin_pack". Any other type, "behavior" included, becomes "data".
std::string ModuleType(const std::string& type) {
  if (type == "resource") return "resources";
  if (type == "skin") return "skin_pack";
  return "data";
}

}  // namespace

std::string TestUuid(int n) {
  char text[40];
  // %04x sets a minimum width, not a maximum, so the value is kept to 16 bits. Numbers 65536 apart
  // give the same uuid: 1 and 65537 both yield 00000001-0001-4001-8001-000000000001.
  unsigned v = static_cast<unsigned>(n) % 0x10000u;
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012x", v, v, v % 0x1000u, v % 0x1000u, v);
  return text;
}

// The body needs this->root, since plain root is the parameter, already moved from.
GameFolder::GameFolder(std::filesystem::path root) : root(std::move(root)) { std::filesystem::create_directories(this->root); }

std::string GameFolder::Manifest(const PackFixture& pack) {
  nlohmann::json header = {{"name", pack.name}, {"uuid", pack.uuid}, {"version", pack.version}};
  if (!pack.description.empty()) header["description"] = pack.description;
  nlohmann::json dependencies = nlohmann::json::array();
  for (const std::string& uuid : pack.dependencies) dependencies.push_back({{"uuid", uuid}, {"version", {1, 0, 0}}});
  for (const auto& extra : pack.extraDependencies) dependencies.push_back(extra);
  // The module's uuid takes the last group of the pack's, which starts at character 24, so a
  // shorter uuid makes substr throw std::out_of_range.
  nlohmann::json manifest = {
      {"format_version", pack.formatVersion},
      {"header", header},
      {"modules", {{{"type", ModuleType(pack.type)}, {"uuid", "00000000-0000-4000-8000-" + pack.uuid.substr(24)}, {"version", {1, 0, 0}}}}},
  };
  if (!dependencies.empty()) manifest["dependencies"] = dependencies;
  return manifest.dump(2);
}

std::filesystem::path GameFolder::WritePack(const std::filesystem::path& base, const PackFixture& pack) const {
  // With no folder given the name is used, so a behavior pack named "First" lands in
  // behavior_packs/First.
  std::filesystem::path folder = base / (pack.type + "_packs") / (pack.folder.empty() ? pack.name : pack.folder);
  Write(folder / "manifest.json", Manifest(pack));
  Write(folder / "texts" / "note.txt", "a pack of the test's own\n");
  return folder;
}

std::filesystem::path GameFolder::AddPack(const PackFixture& pack) const { return WritePack(root, pack); }

std::filesystem::path GameFolder::AddWorldPack(const std::string& worldId, const PackFixture& pack) const {
  return WritePack(WorldFolder(worldId), pack);
}

std::filesystem::path GameFolder::AddWorld(const std::string& id, const std::string& name, int lastPlayed) const {
  std::filesystem::path folder = WorldFolder(id);
  Write(folder / "levelname.txt", name);
  Write(folder / "level.dat", std::string(64, '\0'));
  // Set after writing, because writing stamps the file with the current time.
  struct utimbuf times {};
  times.actime = times.modtime = 1767225600 + lastPlayed;
  ::utime((folder / "level.dat").c_str(), &times);
  return folder;
}

// The world sits under worlds/, not minecraftWorlds/, so WorldFolder and AddWorldPack do not reach
// it; use the returned path.
std::filesystem::path GameFolder::MakeServer(const std::string& levelName) const {
  Write(root / "server.properties", "server-name=Test\ngamemode=survival\nlevel-name=" + levelName + "\n");
  std::filesystem::create_directories(root / "behavior_packs");
  std::filesystem::create_directories(root / "resource_packs");
  std::filesystem::path world = root / "worlds" / levelName;
  Write(world / "levelname.txt", levelName);
  Write(world / "level.dat", std::string(64, '\0'));
  return world;
}

}  // namespace testsupport

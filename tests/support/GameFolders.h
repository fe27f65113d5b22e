#pragma once
// Game data folders for tests and benchmarks, built on the spot: packs with their manifests,
// worlds with their names, times and pack lists, a dedicated server's folder.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct PackFixture {
  std::string type = "behavior";  // behavior, resource, skin
  std::string folder;             // under <type>_packs/
  std::string uuid;
  nlohmann::json version = {1, 0, 0};  // an array, or a string for format 3
  std::string name;
  std::vector<std::string> dependencies;  // header uuids
  int formatVersion = 2;
  std::string description = "";
  nlohmann::json extraDependencies = nlohmann::json::array();  // appended as they are
};

class GameFolder {
 public:
  // `root` is the com.mojang folder (or the server's folder), made when missing.
  explicit GameFolder(std::filesystem::path root);

  // Writes <root>/<type>_packs/<folder>/manifest.json (and a small file beside it); returns the folder.
  std::filesystem::path AddPack(const PackFixture& pack) const;
  // The same inside a world's folder.
  std::filesystem::path AddWorldPack(const std::string& worldId, const PackFixture& pack) const;
  // <root>/minecraftWorlds/<id>/ with levelname.txt and level.dat (its time `lastPlayed` seconds
  // after 2026-01-01); returns the folder.
  std::filesystem::path AddWorld(const std::string& id, const std::string& name, int lastPlayed = 0) const;
  // Makes the root a dedicated server with one world, `levelName`; returns the world's folder.
  std::filesystem::path MakeServer(const std::string& levelName) const;

  const std::filesystem::path& Root() const { return root; }
  std::filesystem::path WorldFolder(const std::string& id) const { return root / "minecraftWorlds" / id; }

  static std::string Manifest(const PackFixture& pack);

 private:
  std::filesystem::path WritePack(const std::filesystem::path& base, const PackFixture& pack) const;
  std::filesystem::path root;
};

// "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx" with `n` in every group: version 4 form, as the game makes them.
std::string TestUuid(int n);

}  // namespace testsupport

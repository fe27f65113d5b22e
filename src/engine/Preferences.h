#pragma once
// The persistent key-value store of integers and strings, one JSON file in the private data folder.
// Save() writes a temporary file beside it, flushes it to disk and renames it over the old one, so a
// crash leaves the old or the new file, never a torn one. A file that cannot be parsed is kept aside
// under a new name, logged, and the store starts empty; so is one that is not a regular file, larger
// than 1 MiB or nested deeper than 64 levels.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace engine {

class Preferences {
 public:
  // In memory only: nothing is read or written.
  Preferences() = default;
  explicit Preferences(std::filesystem::path file);

  bool HasKey(const std::string& key) const;
  // The stored integer, or `fallback` when absent or not an integer.
  int GetInt(const std::string& key, int fallback = 0) const;
  // The stored string, or `fallback` when absent or not a string.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the store to disk; false (and an error line in the log) when that failed.
  bool Save();
  bool Dirty() const { return dirty; }
  const std::filesystem::path& File() const { return file; }
  // Every stored key with its value, for inspection.
  const nlohmann::json& Values() const { return values; }
  // Where Save() writes before the rename: the file's name with ".tmp".
  std::filesystem::path TemporaryFile() const;

 private:
  void Load();

  std::filesystem::path file;
  nlohmann::json values = nlohmann::json::object();
  bool dirty = false;
};

}  // namespace engine

#pragma once
// Application settings: defaults from assets/settings.json, a user file and `--set key=value`
// overrides on top. Keys are dotted paths ("ads.admob.banner.fill"); nested JSON objects in the
// files are flattened into them.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Merges a JSON file; throws std::runtime_error naming the file on a read or parse error.
  void LoadFile(const std::filesystem::path& file);
  void Merge(const nlohmann::json& values, const std::string& prefix = "");
  // "key=value": the value is read as JSON when it parses (true, 3, 0.5, "x"), else as a string.
  // Throws std::invalid_argument when there is no '='.
  void SetFromAssignment(std::string_view assignment);
  void Set(const std::string& key, nlohmann::json value);

  bool Has(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  double GetDouble(const std::string& key, double fallback = 0.0) const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  const std::map<std::string, nlohmann::json>& All() const { return values; }

 private:
  std::map<std::string, nlohmann::json> values;
};

}  // namespace engine

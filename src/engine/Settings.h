#pragma once
// Application settings: defaults from assets/settings.json, a user file and `--set key=value`
// overrides on top. Keys are dotted paths ("ads.admob.banner.fill"); nested JSON objects in the
// files are flattened into them.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Merges a JSON file; throws std::runtime_error naming the file on a read or parse error, and for
  // a file that is not a regular file, is larger than 1 MiB or is nested deeper than 64 levels.
  void LoadFile(const std::filesystem::path& file);
  // Throws std::runtime_error for objects nested deeper than 64 levels.
  void Merge(const nlohmann::json& values, const std::string& prefix = "");
  // "key=value": the value is read as JSON when it parses (true, 3, 0.5, "x"), else as a string.
  // Throws std::invalid_argument when there is no '='.
  void SetFromAssignment(std::string_view assignment);
  void Set(const std::string& key, nlohmann::json value);

  bool Has(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  // A number that does not fit an int gives `fallback` and a warning naming the key.
  int GetInt(const std::string& key, int fallback = 0) const;
  double GetDouble(const std::string& key, double fallback = 0.0) const;
  // A whole number in [low, high]; anything else present gives a warning naming the key and
  // `fallback`. Absent: `fallback`, silently.
  int GetIntInRange(const std::string& key, int low, int high, int fallback) const;
  double GetDoubleInRange(const std::string& key, double low, double high, double fallback) const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  const std::map<std::string, nlohmann::json>& All() const { return values; }

 private:
  void MergeLevel(const nlohmann::json& values, const std::string& prefix, int depth);
  std::optional<double> Number(const std::string& key) const;

  std::map<std::string, nlohmann::json> values;
};

}  // namespace engine

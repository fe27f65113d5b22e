/*
 * Flattens nested JSON into one map of dotted keys and reads it back through typed getters. Files,
 * assignments and direct sets write to the same map, and a later write to a key replaces the
 * earlier one, so the order of calls decides precedence. Types are not checked on writing: each
 * getter judges the stored value, and the numeric and boolean ones return the caller's fallback
 * when it does not suit.
 */
#include "engine/Settings.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/BoundedFile.h"
#include "engine/Log.h"

namespace engine {
namespace {

// For messages: a value as JSON, with anything that is not UTF-8 (a --set value can hold any
// bytes) replaced rather than failing the message.
std::string Shown(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Reading and the object check finish before Merge starts, so a file that fails either leaves the
// existing settings as they were.
void Settings::LoadFile(const std::filesystem::path& file) {
  nlohmann::json parsed;
  try {
    parsed = ReadBoundedJson(file, SmallFileLimit, RecordDepthLimit);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Settings file " + std::string(error.what()));
  }
  if (!parsed.is_object()) throw std::runtime_error("Settings file " + file.string() + " is not a JSON object");
  Merge(parsed);
}

void Settings::Merge(const nlohmann::json& object, const std::string& prefix) { MergeLevel(object, prefix, 1); }

// Only leaves are stored: {"ads":{"fill":true}} becomes "ads.fill", an array is kept whole under
// its key, and an empty object adds nothing. The depth starts at 1 and bounds the recursion.
void Settings::MergeLevel(const nlohmann::json& object, const std::string& prefix, int depth) {
  if (depth > RecordDepthLimit) {
    throw std::runtime_error("Settings nested deeper than " + std::to_string(RecordDepthLimit) + " levels at " + prefix);
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) {
      MergeLevel(*it, key, depth + 1);
    } else {
      values[key] = *it;
    }
  }
}

void Settings::SetFromAssignment(std::string_view assignment) {
  // Splits at the first '=', so "a=b=c" sets "a" to "b=c".
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    throw std::invalid_argument("Expected key=value, got '" + std::string(assignment) + "'");
  }
  std::string key(assignment.substr(0, eq));
  std::string raw(assignment.substr(eq + 1));
  nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
  // Text that is not JSON stays a string, as does the empty text after "key=". Objects and arrays
  // are kept as their raw text too, so this path never stores a nested object, whose members the
  // dotted keys could not reach.
  if (value.is_discarded() || value.is_object() || value.is_array()) value = raw;
  values[key] = value;
}

void Settings::Set(const std::string& key, nlohmann::json value) { values[key] = std::move(value); }

bool Settings::Has(const std::string& key) const { return values.contains(key); }

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (it->second.is_string()) return it->second.get<std::string>();
  return Shown(it->second);
}

std::optional<double> Settings::Number(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_number()) return std::nullopt;
  return it->second.get<double>();
}

// A value that is not a number gives the fallback silently; only a number out of range warns.
// Fractions are cut toward zero, so 2.7 gives 2.
int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_number()) return fallback;
  const nlohmann::json& value = it->second;
  // Converting a number that does not fit an int is undefined; such a value is not an int setting.
  if (value.is_number_unsigned()) {
    // Compared as unsigned, so a large value cannot wrap to a negative one: 3000000000 exceeds
    // 2147483647 and falls through to the warning.
    auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
  } else if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
  } else {
    double n = value.get<double>();
    if (std::isfinite(n) && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
      return static_cast<int>(n);
    }
  }
  Log::Warning("Setting " + key + " does not fit an integer (" + Shown(value) + "); using the default");
  return fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) const {
  std::optional<double> value = Number(key);
  return value && std::isfinite(*value) ? *value : fallback;
}

int Settings::GetIntInRange(const std::string& key, int low, int high, int fallback) const {
  if (!Has(key)) return fallback;
  std::optional<double> value = Number(key);
  // The negated form also rejects NaN, for which both comparisons are false. 3.0 passes and 2.5
  // does not, unlike in GetInt; the final cast fits because both bounds are ints.
  if (!value || !(*value >= low && *value <= high) || *value != std::floor(*value)) {
    Log::Warning("Setting " + key + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", got " + Shown(values.at(key)) + "; using the default " + std::to_string(fallback));
    return fallback;
  }
  return static_cast<int>(*value);
}

double Settings::GetDoubleInRange(const std::string& key, double low, double high, double fallback) const {
  if (!Has(key)) return fallback;
  std::optional<double> value = Number(key);
  if (!value || !(*value >= low && *value <= high)) {
    // The largest double as upper bound stands for no limit, which changes only the wording of the
    // message.
    std::string range = high == std::numeric_limits<double>::max()
                            ? "at least " + nlohmann::json(low).dump()
                            : "from " + nlohmann::json(low).dump() + " to " + nlohmann::json(high).dump();
    Log::Warning("Setting " + key + " must be a number " + range + ", got " + Shown(values.at(key)) +
                 "; using the default " + nlohmann::json(fallback).dump());
    return fallback;
  }
  return *value;
}

// Accepts a JSON boolean or exactly the strings "true" and "false"; 1, "1" or "TRUE" give the
// fallback without a warning.
bool Settings::GetBool(const std::string& key, bool fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (it->second.is_boolean()) return it->second.get<bool>();
  if (it->second.is_string()) {
    const auto& text = it->second.get_ref<const std::string&>();
    if (text == "true") return true;
    if (text == "false") return false;
  }
  return fallback;
}

}  // namespace engine

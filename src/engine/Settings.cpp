#include "engine/Settings.h"

#include <fstream>
#include <stdexcept>

namespace engine {

void Settings::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("Cannot read settings file " + file.string());
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    throw std::runtime_error("Settings file " + file.string() + " is not a JSON object");
  }
  Merge(parsed);
}

void Settings::Merge(const nlohmann::json& object, const std::string& prefix) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) {
      Merge(*it, key);
    } else {
      values[key] = *it;
    }
  }
}

void Settings::SetFromAssignment(std::string_view assignment) {
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    throw std::invalid_argument("Expected key=value, got '" + std::string(assignment) + "'");
  }
  std::string key(assignment.substr(0, eq));
  std::string raw(assignment.substr(eq + 1));
  nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
  if (value.is_discarded() || value.is_object() || value.is_array()) value = raw;
  values[key] = value;
}

void Settings::Set(const std::string& key, nlohmann::json value) { values[key] = std::move(value); }

bool Settings::Has(const std::string& key) const { return values.contains(key); }

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (it->second.is_string()) return it->second.get<std::string>();
  return it->second.dump();
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_number()) return fallback;
  return it->second.get<int>();
}

double Settings::GetDouble(const std::string& key, double fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_number()) return fallback;
  return it->second.get<double>();
}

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

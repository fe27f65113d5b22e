// Settings: a settings file merged over defaults, the same bytes as a --set value, and every
// typed read of every key, which must never reach an undefined conversion.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  engine::Settings settings;
  settings.Set("window.width", 540);
  try {
    settings.LoadFile(fuzz::WriteScratch("settings.json", text));
  } catch (const std::runtime_error&) {
  }
  try {
    settings.SetFromAssignment("fuzz.value=" + std::string(text));
    settings.SetFromAssignment(text);
  } catch (const std::invalid_argument&) {
  }
  for (const auto& [key, value] : settings.All()) {
    (void)settings.GetInt(key, 1);
    (void)settings.GetDouble(key, 1);
    (void)settings.GetBool(key, true);
    (void)settings.GetString(key);
    (void)settings.GetIntInRange(key, 100, 8192, 540);
    (void)settings.GetDoubleInRange(key, 0, 1e9, 1);
  }
  return 0;
}

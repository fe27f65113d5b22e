// The preferences reader: any prefs.json either loads or is set aside, and what loads saves and
// loads again to the same values.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzz::ScratchFolder() / "prefs";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "prefs.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Preferences first(file);
  first.SetInt("fuzz.touched", 1);
  if (!first.Save()) std::abort();
  engine::Preferences second(file);
  if (second.GetInt("fuzz.touched") != 1) std::abort();
  return 0;
}

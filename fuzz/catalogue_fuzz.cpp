// The catalogue loader: any catalogue.json loads or gives a CatalogueError naming the file.
#include "FuzzSupport.h"
#include "services/catalogue/ModDescriptionsSO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::path file = fuzz::WriteScratch("catalogue.json", fuzz::Text(data, size));
  try {
    auto catalogue = app::ModDescriptionsSO::LoadFile(file, {});
    (void)catalogue;
  } catch (const app::CatalogueError&) {
  }
  return 0;
}

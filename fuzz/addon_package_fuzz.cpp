// The add-on package reader and the manifest parser on arbitrary bytes: the bytes as a manifest,
// then as a package; a package that passes the checks is also unpacked into a scratch folder, so
// the counting of written bytes runs too. Refusals (ImportError) are the expected outcome; any
// other exception, a crash or a sanitizer report is a finding.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/AddonPackage.h"
#include "platform/ImportError.h"
#include "platform/PackManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    platform::PackManifest::Parse(bytes);
  } catch (const platform::ImportError&) {
  }

  platform::PackageLimits limits;
  limits.maxEntries = 2000;
  limits.maxUnpackedBytes = 16 << 20;
  try {
    platform::AddonPackage package = platform::AddonPackage::Read(bytes, "fuzz.mcaddon", limits);
    char pattern[] = "/tmp/modbay-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) return 0;
    const std::filesystem::path scratch = pattern;
    try {
      for (std::size_t i = 0; i < package.Packs().size(); ++i) {
        std::filesystem::path folder = scratch / std::to_string(i);
        std::filesystem::create_directory(folder);
        package.Unpack(i, folder);
      }
    } catch (const platform::ImportError&) {
    }
    std::filesystem::remove_all(scratch);
  } catch (const platform::ImportError&) {
  }
  return 0;
}

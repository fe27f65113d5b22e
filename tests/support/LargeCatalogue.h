#pragma once
// A packaged-data folder like the application's, whose catalogue repeats the packaged entries
// until it has `count` mods (each repeat names the same add-on and pictures, so nothing else has
// to be generated), with a supported-versions text for every mod in every locale. Layout,
// pictures, sounds, add-ons and settings are links into the source and build trees. For runs of
// the real program with `--assets <folder>`: tests of a long list and benchmarks of its cost.
#include <filesystem>

namespace testsupport {

// `sourceAssets` is the source tree's assets/, `buildAssets` the build folder's (generated
// add-ons, pictures and sounds). Returns `folder`. Throws std::runtime_error.
std::filesystem::path WriteLargeCatalogueAssets(const std::filesystem::path& folder, int count,
                                                const std::filesystem::path& sourceAssets,
                                                const std::filesystem::path& buildAssets);

}  // namespace testsupport

#pragma once
// The words of the import popup, in the current language: what became of each file and each of
// its packs, and how far an import has come.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/catalogue/ImportWorker.h"

namespace engine {
class Localization;
}

namespace app {

// `text` with "{0}", "{1}", ... replaced by the values.
std::string FillIn(std::string text, const std::vector<std::string>& values);

// One block per file: its name, then a line per pack (added, replaced, kept newer) or the reason
// it was refused.
std::string DescribeImportResults(const std::vector<FileImportResult>& results, const engine::Localization& locales);

// "File 2 of 3: Name.mcaddon", then entries and bytes done.
std::string DescribeImportProgress(const ImportWorker::Progress& progress, const engine::Localization& locales);

// The uuid conflict question for one refused file.
std::string DescribeConflict(const FileImportResult& result, const engine::Localization& locales);

// 12.3 MB, 980 kB, 512 B.
std::string ByteSize(std::uint64_t bytes);

}  // namespace app

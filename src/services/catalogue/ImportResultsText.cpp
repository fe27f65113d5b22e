/*
 * Turns the results and progress of an import into popup text by looking up sentences in the
 * localization and filling their numbered marks. DescribeImportResults walks the files in order
 * and has PackLine word each pack, while DescribeImportProgress and DescribeConflict fill one
 * sentence each from a snapshot or a single result. Nothing here keeps state: each call builds a
 * new string from its arguments, so the text follows whatever language the localization holds at
 * that moment.
 */
#include "services/catalogue/ImportResultsText.h"

#include <cstdio>

#include "engine/Localization.h"
#include "platform/PackManifest.h"

namespace app {
namespace {

// In each of the four sentences {0} is the pack's name, version and type. {1} is the installed
// version for a replaced or kept-newer pack and the reason for a refused one, so translations must
// keep those numbers.
std::string PackLine(const platform::ImportedPack& pack, const engine::Localization& locales) {
  const std::string type = locales.GetString("import_type_" + std::string(platform::PackTypeName(pack.manifest.type)));
  const std::string what = pack.manifest.name + " " + pack.manifest.version.ToString() + " (" + type + ")";
  switch (pack.outcome) {
    case platform::ImportedPack::Outcome::Added: return FillIn(locales.GetString("import_pack_added"), {what});
    case platform::ImportedPack::Outcome::Replaced:
      return FillIn(locales.GetString("import_pack_replaced"), {what, pack.installedVersion.ToString()});
    case platform::ImportedPack::Outcome::KeptNewer:
      return FillIn(locales.GetString("import_pack_kept_newer"), {what, pack.installedVersion.ToString()});
    case platform::ImportedPack::Outcome::Refused:
      return FillIn(locales.GetString("import_pack_refused"),
                    {what, locales.GetString("import_" + std::string(platform::ImportFailureName(pack.refusal)))});
  }
  // Reached when the outcome matches none of the cases; the pack is then still named, without a
  // verdict.
  return what;
}

}  // namespace

std::string FillIn(std::string text, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes behind the inserted value, so a value that contains its own mark cannot
    // loop forever: "{0}!" with "a{0}" becomes "a{0}!" and the next search starts at the "!".
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size())) {
      text.replace(at, mark.size(), values[i]);
    }
  }
  return text;
}

// Units are decimal, not 1024-based: 999 gives "999 B", 1500000 gives "1.5 MB". The largest 64-bit
// count fits the 32-byte buffer in any of the branches.
std::string ByteSize(std::uint64_t bytes) {
  char text[32];
  if (bytes >= 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  } else if (bytes >= 1000) {
    std::snprintf(text, sizeof text, "%.0f kB", static_cast<double>(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  }
  return text;
}

std::string DescribeImportResults(const std::vector<FileImportResult>& results, const engine::Localization& locales) {
  std::string text;
  bool anyIn = false;
  for (const FileImportResult& result : results) {
    if (!text.empty()) text += "\n\n";
    text += result.file.filename().string();
    if (result.report) {
      for (const platform::ImportedPack& pack : result.report->packs) {
        text += "\n" + PackLine(pack, locales);
        // A kept-newer or refused pack does not set the flag, so the closing hint about turning
        // packs on appears once, after the last file, and not when nothing was added or replaced.
        anyIn = anyIn || pack.outcome == platform::ImportedPack::Outcome::Added ||
                pack.outcome == platform::ImportedPack::Outcome::Replaced;
      }
    } else {
      text += "\n" + FillIn(locales.GetString("import_refused"), {locales.GetString(result.messageKey)});
    }
  }
  if (anyIn) text += "\n\n" + locales.GetString("import_turn_on");
  return text;
}

std::string DescribeImportProgress(const ImportWorker::Progress& progress, const engine::Localization& locales) {
  // fileIndex counts from 0, so index 1 of 3 files is shown as 2 of 3.
  std::string text = FillIn(locales.GetString("import_progress_file"),
                            {std::to_string(progress.fileIndex + 1), std::to_string(progress.fileCount),
                             progress.file.filename().string()});
  // Both totals are zero when a file has just begun, because the worker clears them for each file;
  // the counts line is left out until one is known.
  if (progress.within.filesTotal > 0 || progress.within.bytesTotal > 0) {
    text += "\n" + FillIn(locales.GetString("import_progress_counts"),
                          {std::to_string(progress.within.filesDone), std::to_string(progress.within.filesTotal),
                           ByteSize(progress.within.bytesDone), ByteSize(progress.within.bytesTotal)});
  }
  return text;
}

std::string DescribeConflict(const FileImportResult& result, const engine::Localization& locales) {
  // Each refused pack beside the installed folder whose identity it takes: names, not sentences,
  // so the question stays in one language.
  std::string packs;
  if (result.report) {
    for (const platform::ImportedPack& pack : result.report->packs) {
      // Any refusal is listed, whatever its reason, so this text suits a result for which
      // HasUuidConflict() is true.
      if (pack.outcome != platform::ImportedPack::Outcome::Refused) continue;
      if (!packs.empty()) packs += "\n";
      packs += pack.manifest.name + " " + pack.manifest.version.ToString() + " \u2192 " +
               pack.destination.parent_path().filename().string() + "/" + pack.destination.filename().string();
    }
  }
  return FillIn(locales.GetString("import_conflict_question"), {result.file.filename().string(), packs});
}

}  // namespace app

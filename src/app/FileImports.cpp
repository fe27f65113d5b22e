#include "app/FileImports.h"

#include <optional>
#include <string>

#include "engine/Log.h"
#include "platform/AddonPackage.h"
#include "platform/GameDataFolder.h"
#include "platform/GameImporter.h"
#include "platform/ImportError.h"

namespace app {
namespace {

std::string Describe(const platform::ImportedPack& pack) {
  return pack.manifest.name + " " + pack.manifest.version.ToString() + " " +
         std::string(platform::PackTypeName(pack.manifest.type)) + " " + pack.destination.string();
}

}  // namespace

int RunImportCommand(const std::vector<std::filesystem::path>& files, const engine::Settings& settings,
                     std::ostream& out, std::ostream& err) {
  std::optional<std::filesystem::path> game = platform::GameDataFolder::Find(settings);
  if (!game) {
    err << "modbay: no game data folder found: start the game once through its launcher, or set "
        << platform::GameDataFolderKey << "\n";
    return ImportNoGameFolderCode;
  }
  platform::GameImporter::RemoveTemporaryFolders(*game);
  platform::GameImporter importer(*game, platform::PackageLimits::FromSettings(settings));
  int code = ImportAllDoneCode;
  for (const std::filesystem::path& file : files) {
    try {
      platform::ImportReport report = importer.Import(file);
      for (const platform::ImportedPack& pack : report.packs) {
        if (pack.outcome == platform::ImportedPack::Outcome::KeptNewer) {
          err << "refused: " << file.string() << ": " << pack.manifest.name << " " << pack.manifest.version.ToString()
              << ": version " << pack.installedVersion.ToString() << " is installed, kept at "
              << pack.destination.string() << "\n";
          code = ImportRefusedCode;
        } else {
          out << (pack.outcome == platform::ImportedPack::Outcome::Replaced ? "replaced: " : "imported: ")
              << Describe(pack) << "\n";
        }
      }
    } catch (const platform::ImportError& error) {
      // The reason names the file by its name; the line names it as given.
      std::string reason = error.what();
      const std::string name = file.filename().string() + ": ";
      if (reason.rfind(name, 0) == 0) reason.erase(0, name.size());
      err << "refused: " << file.string() << ": " << reason << "\n";
      code = ImportRefusedCode;
    }
  }
  return code;
}

}  // namespace app

#pragma once
// Where the application keeps its own files (private data folder) and where its read-only
// packaged data lives. Both are absolute; the private folder is created on first use.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class Paths {
 public:
  // The setting that names the application (package identifier), and its value when unset.
  static constexpr const char* ApplicationIdKey = "applicationId";
  static constexpr const char* DefaultApplicationId = "modbay";

  Paths(std::filesystem::path privateDataFolder, std::filesystem::path packagedDataFolder);

  // Private folder = `dataDirOverride`, else $XDG_DATA_HOME/<applicationId>, else
  // ~/.local/share/<applicationId>. Packaged folder = `assetsOverride`, else `defaultAssets`.
  // Empty overrides mean "use the default". Throws std::invalid_argument for an application id that
  // is not a plain file name, since it becomes a folder name.
  static Paths Resolve(std::string_view applicationId, const std::filesystem::path& defaultAssets,
                       const std::filesystem::path& dataDirOverride = {},
                       const std::filesystem::path& assetsOverride = {});

  const std::filesystem::path& PrivateDataFolder() const { return privateDataFolder; }
  const std::filesystem::path& PackagedDataFolder() const { return packagedDataFolder; }
  // Creates the private data folder (and its parents) when missing and returns it. Throws
  // std::filesystem::filesystem_error when it cannot be created.
  const std::filesystem::path& EnsurePrivateDataFolder() const;

  // The user's home: $HOME, else the password database entry. Read on every call so that tests
  // can point it elsewhere.
  static std::filesystem::path HomeFolder();
  // $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
  static std::filesystem::path DataHomeFolder();
  // $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
  static std::filesystem::path ConfigHomeFolder();
  // The user's download folder: XDG_DOWNLOAD_DIR from user-dirs.dirs when present, else ~/Downloads.
  static std::filesystem::path DownloadFolder();
  // "~" or "~/x" at the start becomes the home folder; anything else is made absolute.
  static std::filesystem::path ExpandUserPath(const std::string& text);

  // A name that stays inside the folder it is joined to and shows as it is: not empty, no '/' or '\\',
  // no control character (NUL, newline, tab, DEL, ...), not "." or "..".
  static bool IsPlainFileName(std::string_view name);

 private:
  std::filesystem::path privateDataFolder;
  std::filesystem::path packagedDataFolder;
};

}  // namespace platform

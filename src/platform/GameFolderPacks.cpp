// What is in a game data folder: the installed packs, the folder names new packs take, and the
// sweep of temporary folders that an interrupted import left.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "platform/GameImporter.h"

namespace platform {
namespace {

constexpr PackType AllTypes[] = {PackType::Behavior, PackType::Resource, PackType::Skin};
// Counted in UTF-8 bytes, before NumberedFolder appends a suffix such as " (2)".
constexpr std::size_t MaxFolderName = 80;
// Must equal the number of random characters TemporaryName appends, or the sweep no longer
// recognises its folders.
constexpr std::size_t TemporaryMiddleLength = 6;

// lstat does not follow links, so a symlink to a folder is not a real folder here.
bool IsRealFolder(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The next UTF-8 character at `at` (advanced past it), or -1 for a byte that starts none.
long NextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The top bits of the lead byte give the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3, 0xF0 is 4; a
  // continuation byte such as 0x80 gives 0.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return -1;
  }
  // The mask keeps the payload bits of the lead. For C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 | 0x29
  // is 0xE9.
  long code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + static_cast<std::size_t>(i)) & 0xC0) != 0x80) {
      // Only the lead is skipped, so good characters right after a broken sequence are still read:
      // in E2 41 42 the A and the B survive.
      ++at;
      return -1;
    }
    code = code << 6 | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
  }
  // The smallest code allowed for each length turns down overlong forms: C0 AF decodes to 0x2F, a
  // slash, but two bytes need 0x80 or more.
  static constexpr long Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  at += static_cast<std::size_t>(length);
  if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

// Characters a folder name must not hold: control characters, and the invisible ones that turn
// the order of the text around or hide in it.
bool Dropped(long code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == '/' ||
         (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
}

// The name must have passed IsTemporaryName, which guarantees digits that stol and pid_t can hold.
// Signal 0 sends nothing and only tests for the process; EPERM means it exists but may not be
// signalled. Our own pid counts as not running, so folders this process left earlier can go.
bool OwnerIsRunning(std::string_view name) {
  std::string_view rest = name.substr(GameImporter::TemporaryPrefix.size());
  long pid = std::stol(std::string(rest.substr(0, rest.find('-'))));
  if (pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// Added and Replaced both count as imported; a report without packs gives true.
bool ImportReport::AllImported() const {
  for (const ImportedPack& pack : packs) {
    if (pack.outcome == ImportedPack::Outcome::KeptNewer || pack.outcome == ImportedPack::Outcome::Refused) return false;
  }
  return true;
}

bool ImportReport::AnyRefused() const {
  for (const ImportedPack& pack : packs) {
    if (pack.outcome == ImportedPack::Outcome::Refused) return true;
  }
  return false;
}

// Builds one path component, character by character. ".. My/Pack " becomes "MyPack": the leading
// dots and space, the slash and the trailing space go. Runs of spaces shrink to one, and a name
// with nothing left becomes "pack".
std::string GameImporter::FolderNameFor(std::string_view headerName) {
  const std::string shown = WithoutColourCodes(headerName);
  std::string name;
  for (std::size_t at = 0; at < shown.size();) {
    const std::size_t start = at;
    long code = NextCharacter(shown, at);
    if (code < 0 || Dropped(code)) continue;
    if (code == ' ' && (name.empty() || name.back() == ' ')) continue;
    if (code == '.' && name.empty()) continue;  // a leading dot hides the folder
    // Stops before the character that would pass the limit, so the cut never splits a UTF-8
    // sequence.
    if (name.size() + (at - start) > MaxFolderName) break;
    name.append(shown, start, at - start);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "pack" : name;
}

std::filesystem::path GameImporter::PacksFolder(PackType type) const { return gameDataFolder / PackFolderName(type); }

std::vector<InstalledPack> GameImporter::InstalledPacks(PackType type) const {
  std::vector<InstalledPack> installed;
  std::filesystem::path folder = PacksFolder(type);
  if (!IsRealFolder(folder)) return installed;
  std::error_code error;
  // A failed step sets error and ends the loop; the packs read so far are still returned, with a
  // warning.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (path.filename().string().starts_with('.') || !IsRealFolder(path)) continue;
    std::vector<std::string> problems;
    std::optional<PackManifest> manifest = PackManifest::ReadInstalled(path, language, problems);
    for (const std::string& problem : problems) engine::Log::Warning("Installed pack read in part or skipped -> " + problem);
    if (manifest) installed.push_back({std::move(*manifest), path});
  }
  if (error) engine::Log::Warning("Cannot read the packs folder -> " + folder.string() + ": " + error.message());
  return installed;
}

std::vector<InstalledPack> GameImporter::InstalledPacks() const {
  std::vector<InstalledPack> all;
  for (PackType type : AllTypes) {
    std::vector<InstalledPack> some = InstalledPacks(type);
    all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  }
  return all;
}

// Strict because a match may be deleted with everything in it. After the prefix, "4321-aB3dE9"
// passes: four digits, a dash and six letters or digits make the 11 characters asked for.
bool GameImporter::IsTemporaryName(std::string_view name) {
  if (!name.starts_with(TemporaryPrefix)) return false;
  std::string_view rest = name.substr(TemporaryPrefix.size());
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  // At most nine digits keep the pid within a 32-bit int; to_string of a pid never gives a leading
  // zero.
  if (digits == 0 || digits > 9 || rest[0] == '0') return false;
  if (rest.size() != digits + 1 + TemporaryMiddleLength || rest[digits] != '-') return false;
  for (char c : rest.substr(digits + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::size_t GameImporter::RemoveTemporaryFolders(const std::filesystem::path& gameDataFolder) {
  std::size_t removed = 0;
  for (PackType type : AllTypes) {
    std::filesystem::path folder = gameDataFolder / PackFolderName(type);
    if (!IsRealFolder(folder)) continue;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::string name = it->path().filename().string();
      // OwnerIsRunning comes last because it parses a name that IsTemporaryName has to accept
      // first.
      if (!IsTemporaryName(name) || !IsRealFolder(it->path()) || OwnerIsRunning(name)) continue;
      std::error_code failed;
      std::filesystem::remove_all(it->path(), failed);  // removes symlinks themselves, never what they point at
      if (failed) {
        engine::Log::Warning("Cannot remove an unfinished import -> " + it->path().string() + ": " + failed.message());
        continue;
      }
      engine::Log::Info("Removed an unfinished import -> " + it->path().string());
      ++removed;
    }
  }
  return removed;
}

}  // namespace platform

// Packs one add-on source folder into a Minecraft Bedrock add-on file.
//
//   addon_packer OUTPUT SOURCE [--icon PNG]
//
// SOURCE holds one folder per pack, each with its manifest.json. An OUTPUT ending in ".mcpack" takes
// exactly one pack, its files at the archive's root; ".mcaddon" takes two or more, each pack in a
// folder of its own name. --icon adds the picture as pack_icon.png to every pack.
//
// The archive is the same, byte for byte, on every build and machine: entries are sorted, every entry
// carries one fixed date and fixed attributes, and libzip writes a temporary file that it renames over
// OUTPUT only when everything went well, so a failed run never leaves a torn add-on behind.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 2024-01-01 00:00:00 in MS-DOS form; a fixed date keeps the archive independent of file times.
constexpr zip_uint16_t fixedDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t fixedDosTime = 0;
constexpr zip_uint32_t regularFileAttributes = 0100644u << 16;
constexpr const char* packIconName = "pack_icon.png";

struct Entry {
  std::string name;  // path inside the archive, '/'-separated
  fs::path source;
};

struct Options {
  fs::path output;
  fs::path source;
  std::optional<fs::path> icon;
};

Options ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--icon") {
      if (i + 1 >= argc) throw std::runtime_error("--icon needs a file");
      options.icon = argv[++i];
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) throw std::runtime_error("usage: addon_packer OUTPUT SOURCE [--icon PNG]");
  options.output = positional[0];
  options.source = positional[1];
  return options;
}

bool IsHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

// Every regular file of one pack, named as it will appear in the archive. Links are refused so that
// nothing outside the source tree can slip into a package.
std::vector<Entry> CollectPack(const fs::path& pack, const std::string& prefix, const Options& options) {
  if (!fs::is_regular_file(pack / "manifest.json")) {
    throw std::runtime_error("pack folder without manifest.json: " + pack.string());
  }
  std::vector<Entry> entries;
  for (auto it = fs::recursive_directory_iterator(pack); it != fs::recursive_directory_iterator(); ++it) {
    if (IsHidden(it->path())) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) throw std::runtime_error("links are not packed: " + it->path().string());
    if (!it->is_regular_file()) continue;
    entries.push_back({prefix + fs::relative(it->path(), pack).generic_string(), it->path()});
  }
  if (options.icon) {
    if (fs::exists(pack / packIconName)) {
      throw std::runtime_error(pack.string() + " has its own " + packIconName + " and --icon was given too");
    }
    entries.push_back({prefix + packIconName, *options.icon});
  }
  return entries;
}

std::vector<Entry> CollectEntries(const Options& options) {
  if (!fs::is_directory(options.source)) throw std::runtime_error("no such folder: " + options.source.string());
  if (options.icon && !fs::is_regular_file(*options.icon)) {
    throw std::runtime_error("no such icon: " + options.icon->string());
  }
  std::vector<fs::path> packs;
  for (const auto& item : fs::directory_iterator(options.source)) {
    if (IsHidden(item.path())) continue;
    if (!item.is_directory() || item.is_symlink()) {
      throw std::runtime_error("only pack folders belong here: " + item.path().string());
    }
    packs.push_back(item.path());
  }
  std::sort(packs.begin(), packs.end());

  const std::string extension = options.output.extension().string();
  if (extension == ".mcpack" && packs.size() != 1) {
    throw std::runtime_error(".mcpack takes exactly one pack, " + options.source.string() + " has " +
                             std::to_string(packs.size()));
  }
  if (extension == ".mcaddon" && packs.size() < 2) {
    throw std::runtime_error(".mcaddon takes two or more packs, " + options.source.string() + " has " +
                             std::to_string(packs.size()));
  }
  if (extension != ".mcpack" && extension != ".mcaddon") {
    throw std::runtime_error("output must end in .mcpack or .mcaddon: " + options.output.string());
  }

  std::vector<Entry> entries;
  for (const auto& pack : packs) {
    const std::string prefix = extension == ".mcaddon" ? pack.filename().string() + "/" : "";
    auto packEntries = CollectPack(pack, prefix, options);
    entries.insert(entries.end(), packEntries.begin(), packEntries.end());
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

std::string ZipError(zip_t* archive) { return zip_strerror(archive); }

void AddEntry(zip_t* archive, const Entry& entry) {
  zip_source_t* source = zip_source_file(archive, entry.source.c_str(), 0, -1);
  if (source == nullptr) throw std::runtime_error("cannot read " + entry.source.string() + ": " + ZipError(archive));
  const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    throw std::runtime_error("cannot add " + entry.name + ": " + ZipError(archive));
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 9) != 0 ||
      zip_file_set_dostime(archive, at, fixedDosTime, fixedDosDate, 0) != 0 ||
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, regularFileAttributes) != 0) {
    throw std::runtime_error("cannot set the attributes of " + entry.name + ": " + ZipError(archive));
  }
}

void WriteArchive(const fs::path& output, const std::vector<Entry>& entries) {
  if (output.has_parent_path()) fs::create_directories(output.parent_path());
  int error = 0;
  zip_t* archive = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const std::string text = zip_error_strerror(&details);
    zip_error_fini(&details);
    throw std::runtime_error("cannot create " + output.string() + ": " + text);
  }
  try {
    for (const auto& entry : entries) AddEntry(archive, entry);
  } catch (...) {
    zip_discard(archive);  // leaves any earlier OUTPUT as it was
    throw;
  }
  if (zip_close(archive) != 0) {
    const std::string text = ZipError(archive);
    zip_discard(archive);
    throw std::runtime_error("cannot write " + output.string() + ": " + text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseArguments(argc, argv);
    const auto entries = CollectEntries(options);
    WriteArchive(options.output, entries);
    std::printf("addon_packer: %zu files into %s\n", entries.size(), options.output.c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "addon_packer: %s\n", failure.what());
    return 1;
  }
}

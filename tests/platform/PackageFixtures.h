#pragma once
// Builds add-on packages for tests with libzip: real zip files on disk, including hostile ones
// (entry names, symlink modes, patched sizes) that no ordinary tool would write.
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

struct ZipEntry {
  std::string name;
  std::string data;
  bool store = false;                    // stored instead of deflated
  std::optional<std::uint32_t> unixMode;  // st_mode bits, e.g. 0120777 for a symlink
  std::string_view borrowed;              // content that lives elsewhere (large files), used over `data`
  bool madeOnWindows = false;             // "made by" MS-DOS/FAT with the archive attribute, as Windows packers write
  std::string_view Content() const { return borrowed.empty() ? std::string_view(data) : borrowed; }
};

inline void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip_open " + file.string());
  for (const ZipEntry& entry : entries) {
    zip_source_t* source = zip_source_buffer(zip, entry.Content().data(), entry.Content().size(), 0);
    bool folder = !entry.name.empty() && entry.name.back() == '/' && entry.Content().empty();
    zip_int64_t index = folder ? zip_dir_add(zip, entry.name.substr(0, entry.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8)
                               : zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (folder) zip_source_free(source);
    if (index < 0) throw std::runtime_error("zip add " + entry.name + ": " + zip_strerror(zip));
    auto at = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(zip, at, entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(zip, at, 1700000000, 0);
    if (entry.unixMode) zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, *entry.unixMode << 16);
    if (entry.madeOnWindows) zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_DOS, 0x20);
  }
  // The buffers must live until the archive is written.
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close " + file.string() + ": " + zip_strerror(zip));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ZipBytes(const std::vector<ZipEntry>& entries, const std::filesystem::path& scratch) {
  WriteZip(scratch, entries);
  std::string bytes = ReadBytes(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

// Replaces every occurrence of `from` by `to` (same length): names in both the local header and the
// central directory.
inline void PatchBytes(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(file);
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  WriteBytes(file, bytes);
}

// Sets the uncompressed size of the entry `name` in both its headers, so it claims another size
// than its data has.
inline void PatchClaimedSize(const std::filesystem::path& file, const std::string& name, std::uint32_t size) {
  std::string bytes = ReadBytes(file);
  auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0) put(at - 30 + 22);
    if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0) put(at - 46 + 24);
  }
  WriteBytes(file, bytes);
}

// A zip written byte by byte, for layouts libzip never writes: entries whose sizes and CRC follow
// the data in a data descriptor, with a CRC and compressed size of 0 in the local header (as some
// published add-ons have), and sizes that claim something else than the data.
struct RawEntry {
  std::string name;
  std::string data;
  bool deflate = true;
  bool dataDescriptor = false;
  std::optional<std::uint32_t> claimedSize;  // in both headers, instead of the real size
};

inline std::string Deflated(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string RawZip(const std::vector<RawEntry>& entries) {
  std::string zip;
  std::string directory;
  auto put = [](std::string& to, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  for (const RawEntry& entry : entries) {
    const std::string packed = entry.deflate ? Deflated(entry.data) : entry.data;
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    const std::uint32_t size = entry.claimedSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
    const std::uint16_t flags = static_cast<std::uint16_t>((entry.dataDescriptor ? 0x8 : 0) | 0x800);
    const std::uint64_t offset = zip.size();
    put(zip, 0x04034b50, 4);
    put(zip, 20, 2);
    put(zip, flags, 2);
    put(zip, entry.deflate ? 8 : 0, 2);
    put(zip, 0, 4);  // time and date
    put(zip, entry.dataDescriptor ? 0 : crc, 4);
    put(zip, entry.dataDescriptor ? 0 : packed.size(), 4);
    put(zip, size, 4);
    put(zip, entry.name.size(), 2);
    put(zip, 0, 2);
    zip += entry.name;
    zip += packed;
    if (entry.dataDescriptor) {
      put(zip, 0x08074b50, 4);
      put(zip, crc, 4);
      put(zip, packed.size(), 4);
      put(zip, size, 4);
    }
    put(directory, 0x02014b50, 4);
    put(directory, 0x031E, 2);  // made on Unix
    put(directory, 20, 2);
    put(directory, flags, 2);
    put(directory, entry.deflate ? 8 : 0, 2);
    put(directory, 0, 4);
    put(directory, crc, 4);
    put(directory, packed.size(), 4);
    put(directory, size, 4);
    put(directory, entry.name.size(), 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, (entry.name.back() == '/' ? 040755u : 0100644u) << 16, 4);
    put(directory, offset, 4);
    directory += entry.name;
  }
  const std::uint64_t directoryOffset = zip.size();
  zip += directory;
  put(zip, 0x06054b50, 4);
  put(zip, 0, 4);
  put(zip, entries.size(), 2);
  put(zip, entries.size(), 2);
  put(zip, directory.size(), 4);
  put(zip, directoryOffset, 4);
  put(zip, 0, 2);
  return zip;
}

inline std::string Manifest(const std::string& name, const std::string& uuid, const std::string& moduleType,
                            const std::string& version = "[1, 0, 0]") {
  return R"({"format_version": 2, "header": {"name": ")" + name + R"(", "uuid": ")" + uuid +
         R"(", "version": )" + version + R"(, "min_engine_version": [1, 20, 0]}, "modules": [{"type": ")" +
         moduleType + R"(", "uuid": "00000000-0000-4000-8000-00000000ffff", "version": [1, 0, 0]}]})";
}

inline constexpr const char* BehaviorUuid = "11111111-1111-4111-8111-111111111111";
inline constexpr const char* ResourceUuid = "22222222-2222-4222-8222-222222222222";

// A format 3 manifest: versions as text, a script module and its dependency.
inline std::string Manifest3(const std::string& name, const std::string& uuid, const std::string& moduleType,
                             const std::string& version = "1.0.0") {
  return R"({"format_version": 3, "header": {"name": ")" + name + R"(", "description": "pack.description", "uuid": ")" +
         uuid + R"(", "version": ")" + version + R"(", "min_engine_version": "1.21.0"}, "modules": [{"type": ")" +
         moduleType + R"(", "uuid": "00000000-0000-4000-8000-00000000fffe", "version": ")" + version +
         R"("}], "dependencies": [{"module_name": "@minecraft/server", "version": "1.9.0"}]})";
}

// A behaviour and a resource pack as top-level folders, the way a .mcaddon holds them.
inline std::vector<ZipEntry> TwoPackAddon(const std::string& version = "[1, 0, 0]") {
  return {
      {"Test BP/manifest.json", Manifest("Test Behaviour", BehaviorUuid, "data", version)},
      {"Test BP/functions/hello.mcfunction", "say hello\n"},
      {"Test RP/manifest.json", Manifest("Test Resources", ResourceUuid, "resources", version)},
      {"Test RP/textures/blocks/stone.png", std::string(3000, 's')},
  };
}

// An add-on as large as real ones: a behaviour and a resource pack with `smallFiles` small files
// between them (each naming itself) and `largeFiles` large ones of `largeSize` bytes, each a
// different slice of `pool` (which must outlive the entries). Large files are stored, small ones
// deflated, as packers do for pictures and for text.
struct LargeAddon {
  std::string pool;
  std::vector<ZipEntry> entries;

  LargeAddon(int smallFiles, int largeFiles, std::size_t largeSize) {
    constexpr std::size_t Shift = 64 << 10;
    pool.resize(largeSize + Shift * static_cast<std::size_t>(largeFiles));
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (char& c : pool) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = static_cast<char>(state);
    }
    entries.push_back({"Large BP/manifest.json", Manifest("Large Behaviour", BehaviorUuid, "data")});
    entries.push_back({"Large RP/manifest.json", Manifest("Large Resources", ResourceUuid, "resources")});
    for (int i = 0; i < smallFiles; ++i) {
      std::string name = std::string(i % 2 ? "Large RP/textures/" : "Large BP/functions/") + "d" + std::to_string(i % 50) +
                         "/file" + std::to_string(i) + ".json";
      entries.push_back({name, "{\"file\": \"" + name + "\", \"padding\": \"" + std::string(200 + i % 300, 'x') + "\"}\n"});
    }
    for (int i = 0; i < largeFiles; ++i) {
      ZipEntry entry{std::string(i % 2 ? "Large RP/sounds/" : "Large BP/structures/") + "large" + std::to_string(i) + ".bin"};
      entry.store = true;
      entry.borrowed = std::string_view(pool).substr(Shift * static_cast<std::size_t>(i), largeSize);
      entries.push_back(std::move(entry));
    }
  }
  LargeAddon(const LargeAddon&) = delete;
  LargeAddon& operator=(const LargeAddon&) = delete;

  // The folder a file lands in under the game folder, and its path inside the pack.
  static std::filesystem::path Destination(const std::string& name) {
    std::size_t slash = name.find('/');
    bool behaviour = name.compare(0, slash, "Large BP") == 0;
    return std::filesystem::path(behaviour ? "behavior_packs/Large Behaviour" : "resource_packs/Large Resources") /
           name.substr(slash + 1);
  }
};

}  // namespace fixtures

#pragma once
// A zip archive read straight from its central directory, with pread on one descriptor, so that
// several threads inflate different entries of it at once. Nothing in a local header is trusted
// but its name and extra-field lengths: the sizes and checksums come from the central directory,
// which is how packers that write data descriptors (sizes 0 in the local header) are read. What an
// entry really inflates to is checked against what the directory claims, byte by byte.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ImportError.h"

namespace platform {

struct ZipEntryRecord {
  std::string name;  // as stored, may hold anything (a NUL, "..")
  std::uint64_t size = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t localHeader = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint8_t system = 0;  // the "made by" system: 3 is Unix, whose mode sits in the attributes
  std::uint32_t attributes = 0;

  bool Encrypted() const { return (flags & 1) != 0; }
  bool UnixModeKnown() const { return system == 3; }
  std::uint32_t UnixMode() const { return attributes >> 16; }
};

// Reusable per-thread state for ZipArchive::Extract: the inflater and its buffers.
class ZipInflater {
 public:
  ZipInflater();
  ~ZipInflater();
  ZipInflater(const ZipInflater&) = delete;
  ZipInflater& operator=(const ZipInflater&) = delete;

 private:
  friend class ZipArchive;
  struct State;
  std::unique_ptr<State> state;
};

class ZipArchive {
 public:
  // Takes `fd` over. Throws ImportError naming `label`: not a zip (NotAnAddon), a cut-off or
  // inconsistent directory (Damaged), more entries than `maxEntries` (TooLarge; checked before the
  // directory is read).
  ZipArchive(int fd, std::string label, std::uint64_t maxEntries);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::string& Label() const { return label; }
  const std::vector<ZipEntryRecord>& Entries() const { return entries; }

  // Gives the content of entry `index` to `sink` piece by piece; `shown` names it in errors.
  // Never yields more than the directory claims: it stops there and throws "larger than it says";
  // fewer bytes are "shorter than it says", a wrong CRC-32 or a broken stream "damaged"
  // (ImportFailure::Damaged each). Checks `cancel` between pieces (ImportFailure::Cancelled).
  // Safe to call from several threads at once, each with its own inflater.
  using Sink = std::function<void(const char* data, std::size_t size)>;
  void Extract(std::size_t index, std::string_view shown, ZipInflater& inflater, const Sink& sink,
               const std::atomic<bool>* cancel = nullptr) const;

 private:
  void ReadDirectory(std::uint64_t maxEntries);
  bool ReadAt(std::uint64_t offset, std::size_t size, char* into) const;
  std::size_t ReadSome(std::uint64_t offset, std::size_t size, char* into) const;
  [[noreturn]] void Fail(ImportFailure failure, const std::string& text) const;

  int fd = -1;
  std::string label;
  std::uint64_t fileSize = 0;
  std::uint64_t directoryStart = 0;
  std::vector<ZipEntryRecord> entries;
};

}  // namespace platform

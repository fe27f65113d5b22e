#pragma once
// Texts by key for tables of tens of thousands of entries (the locale texts of a large catalogue):
// each key and its text are copied once, side by side, into a few large blocks, and found through
// an open-addressing hash index of 16-byte slots. No allocation and no node per entry, so filling
// and freeing a table of 100,000 texts costs a handful of allocations.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class StringTable {
 public:
  // Adds the entry, or replaces the text of the entry with this key. Texts and keys may hold any
  // byte, NUL included; each at most 4 GiB - 1 (std::length_error beyond).
  void Set(std::string_view key, std::string_view text);
  // Valid until the table changes.
  std::optional<std::string_view> Find(std::string_view key) const;
  std::size_t Size() const { return count; }
  // Room for `entries` without growing the index. Its memory is taken from the system as zeros and
  // counts only where entries land, so a generous guess costs little.
  void Reserve(std::size_t entries);
  // In no particular order.
  std::vector<std::string_view> Keys() const;
  void Clear();

 private:
  // Where the key, and its text right after it, stand in the blocks (Place; 0: an empty slot),
  // and the low half of the key's hash, so that a probe rarely reads a key that is not the one
  // looked for, and growing reads none. Small slots keep a large index in the caches.
  struct Slot {
    std::uint32_t place = 0;
    std::uint32_t hash = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t textLength = 0;
  };
  // A place is 1 + the block's index << OffsetBits + the offset in the block.
  static constexpr unsigned OffsetBits = 18;
  char* At(std::uint32_t place) const {
    const std::uint32_t at = place - 1;
    return blocks[at >> OffsetBits].get() + (at & ((std::uint32_t{1} << OffsetBits) - 1));
  }
  // The slot holding `key`, else the empty slot where it would go.
  std::size_t Locate(std::string_view key, std::uint32_t hash) const;
  // Room for `size` bytes; its place.
  std::uint32_t Allocate(std::size_t size);
  void Rehash(std::size_t size);
  struct Release {
    void operator()(Slot* slots) const { std::free(slots); }
  };

  std::unique_ptr<Slot[], Release> slots;  // a power of two in size (at most 2^32), at most 3/4 full
  std::size_t slotCount = 0;
  std::size_t count = 0;
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t used = 0;       // of the last block
  std::size_t blockSize = 0;  // of the last block
  std::size_t nextBlock = 4096;
};

}  // namespace engine

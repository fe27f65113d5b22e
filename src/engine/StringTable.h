#pragma once
// Texts by key for tables of tens of thousands of entries (the locale texts of a large catalogue):
// each key and its text are copied once, side by side, into a few large blocks, and found through
// an open-addressing hash index of 24-byte slots. No allocation and no node per entry, so filling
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
  // The key, and its text right after it, in one of the blocks; the low half of the key's hash,
  // so that a probe rarely reads a key that is not the one looked for, and growing reads none.
  struct Slot {
    char* key = nullptr;
    std::uint32_t keyLength = 0;
    std::uint32_t textLength = 0;
    std::uint32_t hash = 0;
  };
  // The slot holding `key`, else the empty slot where it would go.
  std::size_t Locate(std::string_view key, std::uint32_t hash) const;
  char* Allocate(std::size_t size);
  void Rehash(std::size_t size);
  struct Release {
    void operator()(Slot* slots) const { std::free(slots); }
  };

  std::unique_ptr<Slot[], Release> slots;  // a power of two in size (at most 2^32), at most 3/4 full
  std::size_t slotCount = 0;
  std::size_t count = 0;
  std::vector<std::unique_ptr<char[]>> blocks;
  char* free = nullptr;
  std::size_t freeSize = 0;
  std::size_t nextBlock = 4096;
};

}  // namespace engine

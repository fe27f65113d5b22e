#include "engine/StringTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::size_t LargestBlock = std::size_t{256} << 10;

std::uint32_t HashOf(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }

std::uint32_t Length(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("string table entry too long");
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

std::size_t StringTable::Locate(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slotCount - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    if (!slot.key) return at;
    if (slot.hash == hash && slot.keyLength == key.size() && std::memcmp(slot.key, key.data(), key.size()) == 0) return at;
  }
}

std::optional<std::string_view> StringTable::Find(std::string_view key) const {
  if (count == 0) return std::nullopt;
  const Slot& slot = slots[Locate(key, HashOf(key))];
  if (!slot.key) return std::nullopt;
  return std::string_view(slot.key + slot.keyLength, slot.textLength);
}

char* StringTable::Allocate(std::size_t size) {
  if (size > freeSize) {
    // Blocks grow with the table, so a small table stays small and a large one takes few blocks;
    // an entry larger than a block gets one of its own.
    std::size_t blockSize = std::max(size, nextBlock);
    blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    free = blocks.back().get();
    freeSize = blockSize;
    nextBlock = std::min(nextBlock * 2, LargestBlock);
  }
  char* at = free;
  free += size;
  freeSize -= size;
  return at;
}

void StringTable::Rehash(std::size_t size) {
  // calloc: an empty slot is all zeros, and large blocks come from the system untouched.
  std::unique_ptr<Slot[], Release> fresh(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
  if (!fresh) throw std::bad_alloc();
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < slotCount; ++i) {
    const Slot& slot = slots[i];
    if (!slot.key) continue;
    std::size_t at = slot.hash & mask;
    while (fresh[at].key) at = (at + 1) & mask;
    fresh[at] = slot;
  }
  slots = std::move(fresh);
  slotCount = size;
}

void StringTable::Reserve(std::size_t entries) {
  if (entries > std::numeric_limits<std::uint32_t>::max() / 2) entries = std::numeric_limits<std::uint32_t>::max() / 2;
  std::size_t size = 16;
  while (size * 3 < entries * 4) size *= 2;
  if (size > slotCount) Rehash(size);
}

void StringTable::Set(std::string_view key, std::string_view text) {
  const std::uint32_t keyLength = Length(key), textLength = Length(text);
  if ((count + 1) * 4 > slotCount * 3) Rehash(slotCount == 0 ? 16 : slotCount * 2);
  const std::uint32_t hash = HashOf(key);
  Slot& slot = slots[Locate(key, hash)];
  if (slot.key && textLength <= slot.textLength) {
    // A replacement that fits takes the old text's place.
    std::memcpy(slot.key + keyLength, text.data(), textLength);
    slot.textLength = textLength;
    return;
  }
  // At least a byte, so that even an empty key has a place (an empty slot has none).
  char* stored = Allocate(std::max<std::size_t>(1, std::size_t{keyLength} + textLength));
  std::memcpy(stored, key.data(), keyLength);
  std::memcpy(stored + keyLength, text.data(), textLength);
  if (!slot.key) ++count;
  slot = Slot{stored, keyLength, textLength, hash};
}

std::vector<std::string_view> StringTable::Keys() const {
  std::vector<std::string_view> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < slotCount; ++i) {
    if (slots[i].key) keys.emplace_back(slots[i].key, slots[i].keyLength);
  }
  return keys;
}

void StringTable::Clear() { *this = StringTable(); }

}  // namespace engine

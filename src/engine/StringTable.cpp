/*
 * Stores keys and texts back to back in character blocks and finds them through a linearly probed
 * array of slots. Set grows the index if needed, locates the key's slot, and either overwrites the
 * text or takes new room from Allocate and points the slot at it. Rehash moves only slots, never
 * the stored bytes, so places stay valid as the index grows. Bytes given up by a longer
 * replacement are not reused; they go when the table is cleared or destroyed.
 */
#include "engine/StringTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace engine {
namespace {

std::uint32_t HashOf(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }

std::uint32_t Length(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("string table entry too long");
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

std::size_t StringTable::Locate(std::string_view key, std::uint32_t hash) const {
  // Needs a non-empty index: Find returns early on a zero count and Set grows first. The loop ends
  // because a quarter of the slots or more stay empty.
  const std::size_t mask = slotCount - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots[at];
    if (!slot.place) return at;
    if (slot.hash == hash && slot.keyLength == key.size() && std::memcmp(At(slot.place), key.data(), key.size()) == 0) {
      return at;
    }
  }
}

std::optional<std::string_view> StringTable::Find(std::string_view key) const {
  if (count == 0) return std::nullopt;
  const Slot& slot = slots[Locate(key, HashOf(key))];
  if (!slot.place) return std::nullopt;
  return std::string_view(At(slot.place) + slot.keyLength, slot.textLength);
}

std::uint32_t StringTable::Allocate(std::size_t size) {
  constexpr std::size_t offsets = std::size_t{1} << OffsetBits;
  // The test for a full block matters for an entry of zero bytes: in a full block of 262144 its
  // offset would spill into the block index bits.
  if (blocks.empty() || used == blockSize || size > blockSize - used) {
    // Blocks grow with the table, so a small table stays small and a large one takes few blocks;
    // an entry larger than a block gets one of its own.
    if (blocks.size() + 1 >= (std::size_t{1} << (32 - OffsetBits))) throw std::length_error("string table too large");
    blockSize = std::max(size, nextBlock);
    blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    used = 0;
    nextBlock = std::min(nextBlock * 2, offsets);
  }
  const std::size_t at = used;
  used += size;
  // Offset 100 in the second block gives 1 + (262144 | 100) = 262245. The added 1 keeps 0 free to
  // mean an empty slot.
  return static_cast<std::uint32_t>(1 + (((blocks.size() - 1) << OffsetBits) | at));
}

void StringTable::Rehash(std::size_t size) {
  // calloc: an empty slot is all zeros, and large blocks come from the system untouched.
  std::unique_ptr<Slot[], Release> fresh(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
  if (!fresh) throw std::bad_alloc();
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < slotCount; ++i) {
    const Slot& slot = slots[i];
    if (!slot.place) continue;
    // Keys are already distinct, so the first free slot will do and no key is compared.
    std::size_t at = slot.hash & mask;
    while (fresh[at].place) at = (at + 1) & mask;
    fresh[at] = slot;
  }
  slots = std::move(fresh);
  slotCount = size;
}

void StringTable::Reserve(std::size_t entries) {
  if (entries > std::numeric_limits<std::uint32_t>::max() / 2) entries = std::numeric_limits<std::uint32_t>::max() / 2;
  std::size_t size = 16;
  while (size * 3 < entries * 4) size *= 2;
  // For 100 entries the loop stops at 256, since 128 slots hold at most 96. An index that is
  // already larger is never shrunk.
  if (size > slotCount) Rehash(size);
}

void StringTable::Set(std::string_view key, std::string_view text) {
  const std::uint32_t keyLength = Length(key), textLength = Length(text);
  // Must come before Locate, as growing would leave the slot reference dangling. With 16 slots, a
  // call made when 12 entries are stored doubles the index, even if it only replaces a text.
  if ((count + 1) * 4 > slotCount * 3) Rehash(slotCount == 0 ? 16 : slotCount * 2);
  const std::uint32_t hash = HashOf(key);
  Slot& slot = slots[Locate(key, hash)];
  // The shorter length becomes the new limit: after 10 bytes shrink to 4, a text of 8 is stored
  // afresh.
  if (slot.place && textLength <= slot.textLength) {
    // A replacement that fits takes the old text's place.
    std::memcpy(At(slot.place) + keyLength, text.data(), textLength);
    slot.textLength = textLength;
    return;
  }
  const std::uint32_t place = Allocate(std::size_t{keyLength} + textLength);
  char* stored = At(place);
  std::memcpy(stored, key.data(), keyLength);
  std::memcpy(stored + keyLength, text.data(), textLength);
  // Count and slot change only after Allocate has succeeded, so if it throws, the entry stays as
  // it was.
  if (!slot.place) ++count;
  slot = Slot{place, hash, keyLength, textLength};
}

std::vector<std::string_view> StringTable::Keys() const {
  std::vector<std::string_view> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < slotCount; ++i) {
    if (slots[i].place) keys.emplace_back(At(slots[i].place), slots[i].keyLength);
  }
  return keys;
}

void StringTable::Clear() { *this = StringTable(); }

}  // namespace engine

#pragma once
// What decides whether a new frame must be drawn. Two sources feed it:
// - a generation counter that anything may bump with Invalidate() when it changes what the next
//   picture shows in a way the drawn tree does not reveal (a window event, a texture swapped in
//   place, a host-drawn layer);
// - a signature of everything drawn (rectangles, clips, colours, pictures, texts), so a change
//   made through any path, a running animation or scroll inertia included, is seen without each
//   setter having to report it.
// A frame whose generation and signature equal the last drawn one's looks the same and is not drawn.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

// FNV-1a over the bytes it is given.
class SignatureHasher {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value ^= bytes[i];
      value *= 1099511628211ull;
    }
  }
  template <class T>
  void Add(const T& plain) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&plain, sizeof plain);
  }
  void Add(std::string_view text) {
    Add(text.size());
    Bytes(text.data(), text.size());
  }
  std::uint64_t Value() const { return value; }

 private:
  std::uint64_t value = 1469598103934665603ull;
};

// Marks the next frame as different (main thread).
void Invalidate();
// Bumped by every Invalidate().
std::uint64_t RedrawGeneration();

}  // namespace engine

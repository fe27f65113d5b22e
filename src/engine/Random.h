#pragma once
// The shared random generator of a run; seedable for tests and `--seed`.
#include <cstdint>
#include <cmath>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : generator(seed) {}
  void Seed(std::uint64_t seed) { generator.seed(seed); }
  // Integer in [min, max); returns min when the range is empty.
  int Range(int min, int max);
  // Float in [min, max], both ends included.
  float Range(float min, float max);

 private:
  std::mt19937_64 generator;
};

}  // namespace engine

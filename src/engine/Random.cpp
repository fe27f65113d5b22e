#include "engine/Random.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(generator);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // uniform_real_distribution is half-open; widening by one ulp includes the upper end.
  float value = std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(generator);
  return value > max ? max : value;
}

}  // namespace engine

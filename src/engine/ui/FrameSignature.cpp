/*
 * Keeps one process-wide counter that each redraw request raises by one.
 */
#include "engine/ui/FrameSignature.h"

namespace engine {
namespace {
std::uint64_t generation = 0;
}

void Invalidate() { ++generation; }
std::uint64_t RedrawGeneration() { return generation; }

}  // namespace engine

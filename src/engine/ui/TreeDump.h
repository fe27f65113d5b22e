#pragma once
// A text dump of a scene tree for debugging and tests: one line per object with its name, an
// "(inactive)" mark, its component types and its world rectangle; fields on request.
#include <string>

#include "engine/SceneObject.h"

namespace engine {

struct TreeDumpOptions {
  bool includeInactive = true;
  bool rects = true;
  bool fields = false;  // each component's layout fields, one per line below the object
};

std::string DumpTree(const SceneObject& root, const TreeDumpOptions& options = {});

}  // namespace engine

#pragma once
// Pairs a layout rectangle with a box collider.
#include "engine/ui/BoxCollider.h"
#include "engine/ui/RectTransform.h"

namespace app {

struct OverlappableItem {
  engine::RectTransform* itemTrans = nullptr;
  engine::BoxCollider* itemCollider = nullptr;

  // itemTrans is the collider's object's layout rectangle, or null when it has none.
  explicit OverlappableItem(engine::BoxCollider* coll);
};

}  // namespace app

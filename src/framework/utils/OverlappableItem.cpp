/*
 * Builds the pair from a collider alone; a null collider leaves both pointers null.
 */
#include "framework/utils/OverlappableItem.h"

#include "engine/SceneObject.h"

namespace app {

OverlappableItem::OverlappableItem(engine::BoxCollider* coll)
    : itemTrans(coll ? coll->Object().GetComponent<engine::RectTransform>() : nullptr), itemCollider(coll) {}

}  // namespace app

#pragma once
// Sets a component's layout field by name through its field listing, as layout data would:
// references are resolved with the field's own look-up, so a reference to an object without a
// fitting component is refused.
#include <string>
#include <variant>
#include <vector>

#include "engine/Component.h"

namespace fixture {

using FieldValue = std::variant<bool, int, std::string, engine::SceneObject*, std::vector<engine::SceneObject*>>;

// Throws std::runtime_error for an unknown field or a reference that does not resolve.
void SetField(engine::Component& component, const std::string& name, FieldValue value);

}  // namespace fixture

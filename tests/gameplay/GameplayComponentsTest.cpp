/*
 * Creates every registered gameplay component by name and compares the fields it reports with a
 * fixed list, so that a renamed, missing or reordered layout field shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "gameplay/GameplayComponents.h"
#include "support/FieldValues.h"

namespace {

TEST(GameplayComponents, EachTypeIsRegisteredWithItsLayoutFields) {
  // Field names are compared in the order they are visited. The delayed listener lists the two
  // fields it shares with the plain listener before its own.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Transform", {"localPosition"}},
      {"Camera", {"nearClipPlane", "farClipPlane"}},
      {"GameEventListener", {"gameEvent", "vantorEvent"}},
      {"GameEventListenerWithDelay", {"gameEvent", "vantorEvent", "_delay"}},
      {"GameEventRaiser", {"gameEvent"}},
      {"PlayerEntity", {}},
      {"Parallax", {"_camera", "_subject", "_updateMode", "lockY", "lockX", "_smoothingFactor"}},
      {"ScrollingManager", {"scrollingTextPrefab"}},
      {"ScrollingText", {"direction", "moveSpeed", "fadeSpeed"}},
      {"WorldText", {"text", "color", "fontSize"}},
  };
  engine::ComponentRegistry registry;
  app::RegisterGameplayComponents(registry);
  // Comparing the counts catches a registered type that has no entry in the list; the loop alone
  // would not notice it.
  EXPECT_EQ(registry.Names().size(), expected.size());
  for (const auto& [type, fields] : expected) {
    SCOPED_TRACE(type);
    auto component = registry.Create(type);
    // Stops the test here if the type is unknown, since the next steps use the component.
    ASSERT_NE(component, nullptr);
    testsupport::FieldValues visitor;
    component->VisitFields(visitor);
    EXPECT_EQ(visitor.names, fields);
  }
}

}  // namespace

/*
 * Checks that a world position is the sum of the local positions of an object and those above it,
 * and that writing one changes only the object's own offset.
 */
#include <gtest/gtest.h>

#include "engine/MainLoop.h"
#include "engine/Transform.h"

namespace {

using engine::Transform;
using engine::Vec3;

TEST(Transform, WorldPositionSumsTheTransformsAboveAndSettingItKeepsTheParent) {
  engine::MainLoop loop;
  engine::SceneObject& parent = loop.GetScene().Root().CreateChild("parent");
  parent.AddComponent<Transform>().localPosition = {1, 2, 3};
  engine::SceneObject& plain = parent.CreateChild("plain");  // no transform: sits at its parent
  engine::SceneObject& child = plain.CreateChild("child");
  EXPECT_EQ(Transform::PositionOf(plain), (Vec3{1, 2, 3}));

  Transform& transform = Transform::Of(child);
  EXPECT_EQ(&Transform::Of(child), &transform) << "one transform per object";
  transform.localPosition = {10, 0, 0};
  EXPECT_EQ(transform.Position(), (Vec3{11, 2, 3}));

  // The parent sits at (1, 2, 3), so world (0, 0, 0) takes the local offset (-1, -2, -3);
  // Translate then makes it (0, -1, -2).
  transform.SetPosition({0, 0, 0});
  EXPECT_EQ(transform.localPosition, (Vec3{-1, -2, -3}));
  transform.Translate({1, 1, 1});
  EXPECT_EQ(transform.Position(), (Vec3{1, 1, 1}));
  parent.GetComponent<Transform>()->localPosition = {};
  EXPECT_EQ(transform.Position(), (Vec3{0, -1, -2})) << "children move with their parent";
}

}  // namespace

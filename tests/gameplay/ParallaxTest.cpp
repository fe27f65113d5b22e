/*
 * Steps a parallax layer through simulated frames and compares where it ends up with where the
 * camera went. Layer builds a small scene around its own main loop; a test sets the component's
 * fields after Build and before the first tick, then moves the camera and ticks again. The hook
 * test moves the camera from inside a frame, so the order of updates decides the result, and the
 * last test takes the camera away and expects an error and a layer that stays put.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Transform.h"
#include "gameplay/Parallax.h"

namespace {

using app::Parallax;
using engine::Transform;
using engine::Vec3;

// Build has to run before LayerPosition, since `parallax` is null until then.
struct Layer {
  explicit Layer(double frameDelta = 1.0 / 60.0) : loop(std::make_unique<engine::SimulatedClock>(frameDelta)) {}

  // Camera at the origin seeing 0.3 to 100, subject at z 0, the layer at `layerPos`.
  Parallax& Build(Vec3 layerPos, float subjectZ = 0) {
    engine::SceneObject& root = loop.GetScene().Root();
    engine::SceneObject& cameraObject = root.CreateChild("camera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->farClipPlane = 100;
    cameraTransform = &cameraObject.AddComponent<Transform>();
    engine::SceneObject& subject = root.CreateChild("subject");
    subject.AddComponent<Transform>().localPosition = {0, 0, subjectZ};
    engine::SceneObject& layerObject = root.CreateChild("layer");
    layerObject.AddComponent<Transform>().localPosition = layerPos;
    parallax = &layerObject.AddComponent<Parallax>();
    // Assigned after AddComponent, so a test can still replace them before the first tick.
    parallax->_camera = camera;
    parallax->_subject = &subject;
    return *parallax;
  }
  Vec3 LayerPosition() const { return Transform::PositionOf(parallax->Object()); }

  engine::MainLoop loop;
  engine::Camera* camera = nullptr;
  Transform* cameraTransform = nullptr;
  Parallax* parallax = nullptr;
};

TEST(Parallax, LayerFollowsTheCameraByItsDepthFactor) {
  struct Case {
    const char* name;
    Vec3 layer;
    float smoothing;
    bool lockX;
    bool lockY;
    Vec3 cameraMove;
    float cameraZ;
    Vec3 expected;
  };
  // Travel counts from the layer's own starting point, not from the camera's: in the x locked row
  // y becomes 4 + (14 - 4) * 0.2 = 6. With smoothing 0.5 the shift is 10 * 0.2 * 0.5 = 1.
  const Case cases[] = {
      // distance 20, clipping plane 0 + 100: factor 0.2
      {"behind the subject, smoothing 1", {0, 0, 20}, 1, false, false, {10, 0, 0}, 0, {2, 0, 20}},
      {"behind the subject, smoothing 0.5", {0, 0, 20}, 0.5f, false, false, {10, 0, 0}, 0, {1, 0, 20}},
      {"both axes", {0, 0, 20}, 1, false, false, {10, -5, 0}, 0, {2, -1, 20}},
      {"x locked", {3, 4, 20}, 1, true, false, {10, 14, 0}, 0, {3, 6, 20}},
      {"both locked", {3, 4, 20}, 1, true, true, {10, 14, 0}, 0, {3, 4, 20}},
      {"at the subject's depth", {0, 0, 0}, 1, false, false, {10, 10, 0}, -10, {0, 0, 0}},
      // distance -5 in front, clipping plane -10 - 0.3: factor 5 / -10.3, against the camera
      {"in front of the subject", {0, 0, -5}, 1, false, false, {10.3f, 0, 0}, -10, {-5, 0, -5}},
      // a clipping plane at z 0 (camera at its near distance) gives no finite factor
      {"clipping plane at zero", {0, 0, 0}, 1, false, false, {10, 0, 0}, 0.3f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer layer;
    Parallax& parallax = layer.Build(c.layer);
    parallax._smoothingFactor = c.smoothing;
    parallax.lockX = c.lockX;
    parallax.lockY = c.lockY;
    layer.cameraTransform->localPosition = {0, 0, c.cameraZ};
    layer.loop.Tick();
    // The field has to keep the position as built even if this tick already shifts the object,
    // because the next tick measures from it.
    EXPECT_EQ(parallax._startingPos, c.layer);
    layer.cameraTransform->localPosition = Vec3{0, 0, c.cameraZ} + c.cameraMove;
    layer.loop.Tick();
    Vec3 at = layer.LayerPosition();
    EXPECT_NEAR(at.x, c.expected.x, 1e-4);
    EXPECT_NEAR(at.y, c.expected.y, 1e-4);
    EXPECT_FLOAT_EQ(at.z, c.expected.z);
  }
}

// Moves the camera in its own update, which runs after the layer's (it is created later).
class CameraMover : public engine::Component {
 public:
  Transform* target = nullptr;

 protected:
  void OnUpdate() override { target->localPosition = {10, 0, 0}; }
};

TEST(Parallax, WritesOnlyInTheSelectedHook) {
  struct Case {
    Parallax::UpdateMode mode;
    float xAfterFrame1;  // the camera moved during this frame's updates
    float xAfterFrame2;
  };
  // 0.005 s frames: the first fixed step comes in frame 4.
  const Case cases[] = {
      {Parallax::UpdateMode::Update, 0, 2},
      {Parallax::UpdateMode::FixedUpdate, 0, 0},
      {Parallax::UpdateMode::LateUpdate, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Layer layer(0.005);
    layer.Build({0, 0, 20})._updateMode = c.mode;
    // In frame 1 the layer's Update still sees the camera at x 0, while LateUpdate sees it at 10
    // and gives 10 * 0.2 = 2.
    layer.loop.GetScene().Root().CreateChild("mover").AddComponent<CameraMover>().target = layer.cameraTransform;
    layer.loop.Tick();
    EXPECT_FLOAT_EQ(layer.LayerPosition().x, c.xAfterFrame1);
    layer.loop.Tick();
    EXPECT_FLOAT_EQ(layer.LayerPosition().x, c.xAfterFrame2);
    // Frames 3 and 4 bring the time to 4 * 0.005 = 0.02 s, so the fixed step has run and the three
    // modes agree.
    layer.loop.Run(2);
    EXPECT_FLOAT_EQ(layer.LayerPosition().x, 2);
  }
}

TEST(Parallax, UnwiredLayerStaysAndSaysWhy) {
  engine::LogCapture log;
  Layer layer;
  layer.Build({1, 2, 20})._camera = nullptr;
  layer.loop.Run(3);
  EXPECT_EQ(layer.LayerPosition(), (Vec3{1, 2, 20}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Parallax layer needs a camera and a subject -> layer"));
}

}  // namespace

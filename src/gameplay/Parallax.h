#pragma once
// Moves a background layer with the camera by a factor that grows with the layer's depth behind
// (or in front of) a subject, so that far layers seem to move less than near ones.
#include "engine/Camera.h"
#include "engine/Component.h"

namespace app {

class Parallax : public engine::Component {
 public:
  // The one hook in which the position is written.
  enum class UpdateMode { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

  engine::Camera* _camera = nullptr;
  engine::SceneObject* _subject = nullptr;
  UpdateMode _updateMode = UpdateMode::Update;
  bool lockY = false;
  bool lockX = false;
  float _smoothingFactor = 1;
  engine::Vec3 _startingPos;

  // Recomputed on every use from the camera's and the subject's current positions.
  float TravelX() const;
  float TravelY() const;
  float DistanceFromSubject() const;
  float ClipPlane() const;
  float ParallaxFactor() const;
  float NewX() const;
  float NewY() const;

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnLateUpdate() override;

 private:
  void Follow(UpdateMode hook);
  bool wired = false;
};

}  // namespace app

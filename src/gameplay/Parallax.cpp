/*
 * Places a layer at its start position plus a share of the camera's travel, recomputed from
 * scratch on each write, so no error builds up. The three update hooks all lead to Follow, which
 * lets only the selected one through.
 */
#include "gameplay/Parallax.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Transform.h"

namespace app {

// Travel is measured from the layer's own start, not the camera's, so a layer that starts off the
// camera's axis shifts on its first write.
float Parallax::TravelX() const { return _camera->Position().x - _startingPos.x; }
float Parallax::TravelY() const { return _camera->Position().y - _startingPos.y; }

float Parallax::DistanceFromSubject() const {
  return _startingPos.z - engine::Transform::PositionOf(*_subject).z;
}

float Parallax::ClipPlane() const {
  const float cameraZ = _camera->Position().z;
  return DistanceFromSubject() > 0 ? cameraZ + _camera->farClipPlane : cameraZ - _camera->nearClipPlane;
}

// With the camera at z -10, a far plane of 1000 and the subject at z 0, a layer at z 20 gets 20 /
// 990, about 0.02. In front of the subject the plane can be negative, and the layer then moves
// against the camera.
float Parallax::ParallaxFactor() const {
  const float clipPlane = ClipPlane();
  // A clipping plane at z 0 would make the factor infinite (or 0/0); such a layer stays put.
  if (clipPlane == 0) return 0;
  return std::abs(DistanceFromSubject()) / clipPlane;
}

float Parallax::NewX() const {
  return lockX ? _startingPos.x : _startingPos.x + _smoothingFactor * (TravelX() * ParallaxFactor());
}

float Parallax::NewY() const {
  return lockY ? _startingPos.y : _startingPos.y + _smoothingFactor * (TravelY() * ParallaxFactor());
}

void Parallax::OnStart() {
  _startingPos = engine::Transform::PositionOf(Object());
  wired = _camera && _subject;
  if (!wired) engine::Log::Error("Parallax layer needs a camera and a subject -> " + Object().Path());
}

void Parallax::OnUpdate() { Follow(UpdateMode::Update); }
void Parallax::OnFixedUpdate() { Follow(UpdateMode::FixedUpdate); }
void Parallax::OnLateUpdate() { Follow(UpdateMode::LateUpdate); }

void Parallax::Follow(UpdateMode hook) {
  if (hook != _updateMode || !wired) return;
  engine::Transform::Of(Object()).SetPosition({NewX(), NewY(), _startingPos.z});
}

void Parallax::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("_camera", _camera);
  visitor.Field("_subject", _subject);
  visitor.Field("_updateMode", _updateMode);
  visitor.Field("lockY", lockY);
  visitor.Field("lockX", lockX);
  visitor.Field("_smoothingFactor", _smoothingFactor);
}

}  // namespace app

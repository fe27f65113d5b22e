#pragma once
// Sizes a picture to fit a box (neededWidth x neededHeight) keeping its aspect ratio, then sizes its
// parent (3 smaller on each axis, a frame) and its grandparent (the same size) to match. Runs once
// on the first frame; later sprite changes need another SetAutoSize.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace app {

class ImageAutoFit : public engine::UiBehaviour {
 public:
  float neededWidth = 456;
  float neededHeight = 266;

  // Throws std::runtime_error at the first missing piece (sprite, parent, grandparent); the steps
  // before it have taken effect.
  void SetAutoSize();

  void VisitFields(engine::FieldVisitor& visitor) override;
  bool InvokeMethod(std::string_view method) override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::RectTransform* parent = nullptr;
  engine::RectTransform* rectTransform = nullptr;
  engine::Image* image = nullptr;
};

}  // namespace app

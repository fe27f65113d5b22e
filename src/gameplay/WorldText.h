#pragma once
// A plain text in the 3D world (outside the UI canvas): what it says, its colour and its size.
#include <string>

#include "engine/Component.h"

namespace app {

class WorldText : public engine::Component {
 public:
  std::string text;
  engine::Color color = engine::Color::White();
  int fontSize = 36;

  void VisitFields(engine::FieldVisitor& visitor) override {
    visitor.Field("text", text);
    visitor.Field("color", color);
    visitor.Field("fontSize", fontSize);
  }
};

}  // namespace app

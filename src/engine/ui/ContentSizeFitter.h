#pragma once
// Sizes its element to the preferred (or minimum) size of the element's content, in every layout
// pass while enabled. Switched off, the size stays as it is; switched on again, it re-measures.
#include "engine/ui/LayoutElement.h"

namespace engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public UiBehaviour {
 public:
  FitMode HorizontalFit() const { return horizontalFit; }
  FitMode VerticalFit() const { return verticalFit; }
  void SetHorizontalFit(FitMode value) { horizontalFit = value; }
  void SetVerticalFit(FitMode value) { verticalFit = value; }

  // Measures and resizes now, both axes.
  void Fit();
  // One axis only (the layout pass fits widths before heights).
  void FitAlong(Axis axis);

  void VisitFields(FieldVisitor& visitor) override;

 private:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine

// Something that places itself from the finished layout of a frame (UiSystem::PlaceAfterLayout).
#pragma once

namespace engine {

class LaidOutListener {
 public:
  virtual void OnLaidOut() = 0;

 protected:
  ~LaidOutListener() = default;
};

}  // namespace engine

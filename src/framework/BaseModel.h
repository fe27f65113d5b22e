#pragma once
// The root of screen data models: abstract, no state of its own.

namespace app {

class BaseModel {
 public:
  virtual ~BaseModel() = 0;

 protected:
  BaseModel() = default;
  BaseModel(const BaseModel&) = default;
  BaseModel& operator=(const BaseModel&) = default;
};

inline BaseModel::~BaseModel() = default;

}  // namespace app

#pragma once
// What the ads manager needs from the application core: the run's first-preload flag, which the
// core carries from creation until the first interstitial preload has finished.
namespace app {

class FirstAdRunFlag {
 public:
  virtual ~FirstAdRunFlag() = default;
  virtual bool IsFirstAdRun() const = 0;
  virtual void SetIsFirstAdRun(bool value) = 0;
};

}  // namespace app

#pragma once
// What the desktop ad network stand-ins share: behaviour profiles read from settings, delays and
// event delivery on the main loop, the record of what the application asked, and the visible state
// (full-screen test ad, banner strip) that the host draws above the application.
//
// Settings, per network ("admob", "vantor") and format ("banner", "interstitial", "rewarded"):
//   ads.<network>.<format>.fill              always | never | fail       (default always)
//   ads.<network>.<format>.loadSeconds       delay before a load ends     (default 1)
//   ads.<network>.<format>.userCloseSeconds  the "user" closes a full-screen ad after this long;
//                                            0 waits for a tap on its close button (default 3)
//   ads.<network>.<format>.showResult        completed | skipped | failed (default completed)
//   ads.admob.rewarded.earnReward            true | false                 (default true)
// They are read at the moment of each load or show, so a flow's `--set` or a test's Config() change
// applies to the next request. An unreadable value is logged as a warning and the default is used.
//
// Everything here runs on the main thread; SDK events are queued and delivered in the stand-in's
// update, never from inside the call that caused them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Settings;
}

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdFill { Always, Never, Fail };
enum class AdShowResult { Completed, Skipped, Failed };

std::string_view AdFormatName(AdFormat format);

struct AdBehaviour {
  AdFill fill = AdFill::Always;
  double loadSeconds = 1.0;
  double userCloseSeconds = 3.0;
  AdShowResult showResult = AdShowResult::Completed;
  bool earnReward = true;

  static AdBehaviour FromSettings(const engine::Settings& settings, std::string_view network, AdFormat format);
};

// One thing the application asked a network for. `operation` is one of "initialize", "load",
// "show", "hide", "destroy", "metadata", "bannerPosition"; `unit` is the ad unit, placement or
// metadata category; `values` are the request's extras or the metadata entries.
struct AdCall {
  std::string operation;
  std::string unit;
  std::map<std::string, std::string> values;
  double time = 0;
};

// A full-screen test ad on screen.
struct TestAdState {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  double shownAt = 0;
  // Seconds after which the "user" closes it; 0 means it waits for the close button.
  double userCloseSeconds = 0;
};

class AdNetworkStandIn : public engine::Component {
 public:
  explicit AdNetworkStandIn(std::string network);

  const std::string& Network() const { return network; }
  AdBehaviour Behaviour(AdFormat format) const;

  // The record of requests, in order.
  const std::vector<AdCall>& Calls() const { return calls; }
  std::vector<AdCall> CallsOf(std::string_view operation, std::string_view unit = {}) const;
  void ClearCalls() { calls.clear(); }

  // What the host draws: the full-screen test ad (at most one per network) and the banner strip.
  const TestAdState* ShowingAd() const { return showing ? &*showing : nullptr; }
  // Countdown of the showing ad until the "user" closes it; 0 when it waits for a tap or none shows.
  double SecondsLeft() const;
  // The close button of the full-screen test ad.
  void Close();
  virtual bool BannerVisible() const = 0;

 protected:
  void Record(std::string operation, std::string unit, std::map<std::string, std::string> values = {});
  // Runs `action` in the first update at least `seconds` after now.
  void After(double seconds, std::function<void()> action);
  // Queues an SDK event; it is delivered in the next update of this stand-in.
  void Raise(std::function<void()> event);
  // Puts a full-screen test ad on screen; the "user" closes it after the behaviour's time.
  void ShowTestAd(AdFormat format, std::string unit, const AdBehaviour& behaviour);
  // The full-screen ad has been closed (by the "user" or the close button).
  virtual void OnTestAdClosed(const TestAdState& ad) = 0;

  void OnUpdate() override;

 private:
  struct Timer {
    double due;
    std::function<void()> action;
  };

  std::string network;
  std::vector<AdCall> calls;
  std::vector<Timer> timers;
  std::vector<std::function<void()>> events;
  std::optional<TestAdState> showing;
  unsigned showSerial = 0;
};

}  // namespace platform

/*
 * Runs the simulated side of an ad network: settings become a behaviour profile, requests are
 * logged and recorded, and delayed work and events wait in two queues. After fills the timer queue
 * and Raise the event queue; both ask the main loop for a frame, and OnUpdate empties them in that
 * order. ShowTestAd and Close keep the single full-screen ad in `showing`, and closing it hands
 * the ad to the derived network through OnTestAdClosed.
 */
#include "platform/AdNetworkStandIn.h"

#include <algorithm>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"

namespace platform {
namespace {
// Simulated time is a sum of frame deltas; a delay that ends "exactly" on a frame must not slip.
constexpr double TimeEpsilon = 1e-7;

double Now() { return engine::GetTime().time; }

// The match is exact, including case: "Always" is not "always", so it logs the warning and yields
// the fallback.
template <class E, std::size_t N>
E ReadChoice(const engine::Settings& settings, const std::string& key,
             const std::pair<std::string_view, E> (&choices)[N], E fallback) {
  if (!settings.Has(key)) return fallback;
  std::string text = settings.GetString(key);
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
  }
  engine::Log::Warning("Ad stand-in setting " + key + " has an unknown value '" + text + "'; using the default");
  return fallback;
}

double ReadSeconds(const engine::Settings& settings, const std::string& key, double fallback) {
  if (!settings.Has(key)) return fallback;
  // The -1 fallback sends a value that cannot be read as a number down the same path as a negative
  // one.
  double value = settings.GetDouble(key, -1.0);
  if (value < 0) {
    engine::Log::Warning("Ad stand-in setting " + key + " must be a number of seconds >= 0; using the default");
    return fallback;
  }
  return value;
}

bool ReadFlag(const engine::Settings& settings, const std::string& key, bool fallback) {
  if (!settings.Has(key)) return fallback;
  // Read twice with opposite fallbacks: a value that is neither true nor false gives both.
  bool asTrue = settings.GetBool(key, true);
  if (asTrue != settings.GetBool(key, false)) {
    engine::Log::Warning("Ad stand-in setting " + key + " must be true or false; using the default");
    return fallback;
  }
  return asTrue;
}
}  // namespace

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
  }
  return "unknown";
}

AdBehaviour AdBehaviour::FromSettings(const engine::Settings& settings, std::string_view network, AdFormat format) {
  static constexpr std::pair<std::string_view, AdFill> fills[] = {
      {"always", AdFill::Always}, {"never", AdFill::Never}, {"fail", AdFill::Fail}};
  static constexpr std::pair<std::string_view, AdShowResult> results[] = {
      {"completed", AdShowResult::Completed}, {"skipped", AdShowResult::Skipped}, {"failed", AdShowResult::Failed}};

  // For network "admob" and a rewarded ad the prefix is "ads.admob.rewarded.", so the first key
  // read is "ads.admob.rewarded.fill".
  std::string prefix = "ads." + std::string(network) + "." + std::string(AdFormatName(format)) + ".";
  // A fresh profile carries the defaults from the struct's initialisers, and each read passes its
  // own field as the fallback.
  AdBehaviour behaviour;
  behaviour.fill = ReadChoice(settings, prefix + "fill", fills, behaviour.fill);
  behaviour.loadSeconds = ReadSeconds(settings, prefix + "loadSeconds", behaviour.loadSeconds);
  behaviour.userCloseSeconds = ReadSeconds(settings, prefix + "userCloseSeconds", behaviour.userCloseSeconds);
  behaviour.showResult = ReadChoice(settings, prefix + "showResult", results, behaviour.showResult);
  behaviour.earnReward = ReadFlag(settings, prefix + "earnReward", behaviour.earnReward);
  return behaviour;
}

AdNetworkStandIn::AdNetworkStandIn(std::string network) : network(std::move(network)) {}

AdBehaviour AdNetworkStandIn::Behaviour(AdFormat format) const {
  return AdBehaviour::FromSettings(engine::Config(), network, format);
}

std::vector<AdCall> AdNetworkStandIn::CallsOf(std::string_view operation, std::string_view unit) const {
  std::vector<AdCall> found;
  for (const AdCall& call : calls) {
    // An empty unit matches the operation's calls for every unit.
    if (call.operation == operation && (unit.empty() || call.unit == unit)) found.push_back(call);
  }
  return found;
}

void AdNetworkStandIn::Record(std::string operation, std::string unit, std::map<std::string, std::string> values) {
  // The log line is built before the arguments are moved into the record, which leaves them
  // unusable.
  std::string line = network + " ad stand-in: " + operation + " " + unit;
  for (const auto& [key, value] : values) line += " " + key + "=" + value;
  engine::Log::Debug(line);
  calls.push_back(AdCall{std::move(operation), std::move(unit), std::move(values), Now()});
}

void AdNetworkStandIn::After(double seconds, std::function<void()> action) {
  timers.push_back(Timer{Now() + seconds, std::move(action)});
  // The loop sleeps while nothing is due: this timer is.
  if (engine::MainLoop* loop = engine::MainLoop::CurrentOrNull()) loop->RequestFrameAt(timers.back().due);
}

void AdNetworkStandIn::Raise(std::function<void()> event) {
  events.push_back(std::move(event));
  if (engine::MainLoop* loop = engine::MainLoop::CurrentOrNull()) loop->RequestNextFrame();
}

void AdNetworkStandIn::ShowTestAd(AdFormat format, std::string unit, const AdBehaviour& behaviour) {
  showing = TestAdState{format, std::move(unit), Now(), behaviour.userCloseSeconds};
  // The serial ties a timer to its own ad. Say ad 1 opens at 0 s with a 3 s close, is closed by
  // hand at 1 s, and ad 2 opens at 2 s: the first timer fires at 3 s, finds serial 1 against 2 and
  // leaves ad 2 up until 5 s.
  unsigned serial = ++showSerial;
  if (behaviour.userCloseSeconds > 0) {
    After(behaviour.userCloseSeconds, [this, serial] {
      if (showing && serial == showSerial) Close();
    });
  }
}

double AdNetworkStandIn::SecondsLeft() const {
  if (!showing || showing->userCloseSeconds <= 0) return 0;
  return std::max(0.0, showing->shownAt + showing->userCloseSeconds - Now());
}

void AdNetworkStandIn::Close() {
  if (!showing) return;
  // The state is moved out and `showing` cleared before the hook runs, so OnTestAdClosed sees no
  // ad on screen and may show another without it being wiped afterwards.
  TestAdState closed = std::move(*showing);
  showing.reset();
  OnTestAdClosed(closed);
}

void AdNetworkStandIn::OnUpdate() {
  // Timers first, so an event they raise is delivered in this same update; what the delivered
  // events start waits for the next one.
  double now = Now();
  std::vector<Timer> due;
  // Timers still waiting go to the front, due ones to the back. With now at 2.99999995 a timer due
  // at 3.0 counts as due, being within 1e-7. The stable partition keeps the order in which timers
  // were added, so those due together run in that order, not by due time.
  auto split =
      std::stable_partition(timers.begin(), timers.end(), [now](const Timer& t) { return now + TimeEpsilon < t.due; });
  std::move(split, timers.end(), std::back_inserter(due));
  // Due timers leave the member list before they run, because an action may call After and grow
  // that list. A timer added this way, even with 0 seconds, waits for the next update.
  timers.erase(split, timers.end());
  for (Timer& timer : due) engine::Guarded("Ad stand-in timer", timer.action);

  std::vector<std::function<void()>> batch;
  // Swapping leaves `events` empty, so a handler that calls Raise fills the next batch and does
  // not disturb this loop.
  batch.swap(events);
  for (auto& event : batch) engine::Guarded("Ad stand-in event", event);
}

}  // namespace platform

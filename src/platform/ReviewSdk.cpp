/*
 * Simulates the two steps of a store review, with settings choosing how each ends. ReviewClient
 * makes a task and hands it to the one ReviewSdk component, which picks the result and queues the
 * task's completion; OnUpdate runs the queue, so the caller has time to attach its handler. A
 * launch that succeeds is parked instead, and its task enters the queue only when Close takes the
 * dialog down, called by the host or by the CloseLater timer.
 */
#include "platform/ReviewSdk.h"

#include <array>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace platform {
namespace {
// Set by the constructor and cleared by OnDestroy or the destructor, but only while it still
// points to that object, so a late teardown cannot wipe out a newer component.
ReviewSdk* instance = nullptr;

constexpr std::array<std::pair<ReviewError, std::string_view>, 4> ErrorNames = {{
    {ReviewError::NoError, "NoError"},
    {ReviewError::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewError::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
    {ReviewError::PlayStoreNotFound, "PlayStoreNotFound"},
}};
}  // namespace

std::string_view ReviewErrorName(ReviewError error) {
  for (const auto& [code, name] : ErrorNames) {
    if (code == error) return name;
  }
  return "Unknown";
}

std::optional<ReviewError> ParseReviewError(std::string_view name) {
  for (const auto& [code, codeName] : ErrorNames) {
    if (codeName == name) return code;
  }
  return std::nullopt;
}

std::string ReviewTicket::ToString() const { return "ReviewTicket#" + std::to_string(serial); }

std::string ReviewFlowEnd::ToString() const { return "ReviewFlowEnd"; }

std::shared_ptr<ReviewTicketTask> ReviewClient::RequestTicket() {
  auto task = std::make_shared<ReviewTicketTask>();
  ReviewSdk::Get().StartRequest(task);
  return task;
}

std::shared_ptr<ReviewLaunchTask> ReviewClient::LaunchFlow(const ReviewTicket& ticket) {
  auto task = std::make_shared<ReviewLaunchTask>();
  ReviewSdk::Get().StartLaunch(task, ticket);
  return task;
}

ReviewSdk::ReviewSdk() { instance = this; }

ReviewSdk::~ReviewSdk() {
  if (instance == this) instance = nullptr;
}

void ReviewSdk::OnDestroy() {
  if (instance == this) instance = nullptr;
}

ReviewSdk* ReviewSdk::Instance() { return instance; }

ReviewSdk& ReviewSdk::Get() {
  if (instance) return *instance;
  return engine::MainLoop::Current().GetScene().Root().CreateChild("ReviewSdk").AddComponent<ReviewSdk>();
}

ReviewError ReviewSdk::Outcome(const std::string& key) const {
  const engine::Settings& settings = Loop().Config();
  if (!settings.Has(key)) return ReviewError::NoError;
  std::string name = settings.GetString(key);
  if (std::optional<ReviewError> code = ParseReviewError(name)) return *code;
  engine::Log::Warning("Review stand-in setting " + key + " has an unknown value '" + name + "'; using NoError");
  return ReviewError::NoError;
}

double ReviewSdk::UserCloseSeconds() const {
  const engine::Settings& settings = Loop().Config();
  if (!settings.Has(UserCloseSecondsKey)) return DefaultUserCloseSeconds;
  // Zero passes and means no timer; a negative number or NaN fails the test and falls through to
  // the warning.
  double seconds = settings.GetDouble(UserCloseSecondsKey, -1.0);
  if (seconds >= 0) return seconds;
  engine::Log::Warning(std::string("Review stand-in setting ") + UserCloseSecondsKey +
                       " must be a number of seconds >= 0; using the default");
  return DefaultUserCloseSeconds;
}

void ReviewSdk::Deliver(std::function<void()> event) {
  events.push_back(std::move(event));
  if (engine::MainLoop* loop = engine::MainLoop::CurrentOrNull()) loop->RequestNextFrame();
}

void ReviewSdk::StartRequest(std::shared_ptr<ReviewTicketTask> task) {
  ReviewError error = Outcome(RequestResultKey);
  ReviewTicket ticket;
  // Only a granted request uses up a number: success, failure, success give serials 1, 0 and 2.
  if (error == ReviewError::NoError) ticket.serial = ++lastTicket;
  engine::Log::Debug("Review stand-in: ticket request -> " + std::string(ReviewErrorName(error)));
  Deliver([task = std::move(task), error, ticket] { task->Complete(error, ticket); });
}

void ReviewSdk::StartLaunch(std::shared_ptr<ReviewLaunchTask> task, const ReviewTicket& ticket) {
  ReviewError error = Outcome(LaunchResultKey);
  engine::Log::Debug("Review stand-in: launch with " + ticket.ToString() + " -> " + std::string(ReviewErrorName(error)));
  if (error != ReviewError::NoError) {
    Deliver([task = std::move(task), error] { task->Complete(error, {}); });
    return;
  }
  // A second launch while the dialog is up joins it rather than stacking another one.
  waitingOnDialog.push_back(std::move(task));
  // The joining launch starts no timer: with 3 seconds set, launches at 0 s and 2 s both end when
  // the first one's timer fires at 3 s.
  if (dialogVisible) return;
  dialogVisible = true;
  unsigned serial = ++dialogSerial;
  if (double seconds = UserCloseSeconds(); seconds > 0) StartRoutine(CloseLater(seconds, serial));
}

// The serial ties the timer to its own dialog. If dialog 1 is closed by hand at 1 s and dialog 2
// opens at 2 s, the first timer wakes at 3 s with serial 1, finds 2 and leaves the new dialog
// open.
engine::Routine ReviewSdk::CloseLater(double seconds, unsigned serial) {
  co_await engine::WaitSeconds{seconds};
  if (dialogVisible && serial == dialogSerial) Close();
}

void ReviewSdk::Close() {
  if (!dialogVisible) return;
  dialogVisible = false;
  // The waiting tasks are queued in launch order; their handlers run in OnUpdate, not inside this
  // call.
  for (auto& task : std::exchange(waitingOnDialog, {})) {
    Deliver([task = std::move(task)] { task->Complete(ReviewError::NoError, {}); });
  }
}

void ReviewSdk::OnUpdate() {
  // What the delivered handlers start waits for the next update.
  std::vector<std::function<void()>> batch;
  // Handlers may call Deliver, which appends to events; walking that vector directly could
  // invalidate the loop's iterators.
  batch.swap(events);
  for (auto& event : batch) engine::Guarded("Review stand-in completion", event);
}

}  // namespace platform

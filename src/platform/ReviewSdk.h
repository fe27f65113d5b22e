#pragma once
// The desktop stand-in for the store's in-app review SDK, seen from the application as the real
// one: a review client with two asynchronous operations, asking the store for a review ticket and
// launching the rating flow with that ticket. Each completes with its result or an error code.
// Outcomes come from settings, read when each operation starts, so a flow's `--set` or a test's
// Config() change applies to the next request:
//   review.requestResult     NoError | ErrorRequestingFlow | ErrorLaunchingFlow | PlayStoreNotFound
//   review.launchResult      the same names                                  (both default NoError)
//   review.userCloseSeconds  the "user" closes the rating dialog after this long; 0 waits for its
//                            close button (default 3)
// An unreadable value is logged as a warning and the default is used.
//
// A launch without error puts the rating dialog on screen and completes when the dialog closes.
// The host draws the dialog while DialogVisible() holds, with a close button whose element id is
// CloseButtonId and whose tap calls Close(); nothing here knows how it is drawn.
//
// Everything runs on the main thread. Completions are queued and delivered in the stand-in's
// update, never from inside the call that started the operation. The run's stand-in lives on a
// scene object of its own, made on first use (Get()).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace platform {

// The SDK's error codes, with the SDK's numbers.
enum class ReviewError { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, PlayStoreNotFound = 3 };

std::string_view ReviewErrorName(ReviewError error);
// The code of a name (exact spelling); empty for anything else.
std::optional<ReviewError> ParseReviewError(std::string_view name);

// What the store hands out for one rating flow; the launch needs it.
struct ReviewTicket {
  std::uint64_t serial = 0;
  std::string ToString() const;
};

// The launch's result: only that the flow has ended (the store never tells whether or how the user
// rated).
struct ReviewFlowEnd {
  std::string ToString() const;
};

class ReviewSdk;

// One asynchronous operation.
template <class Result>
class ReviewTask {
 public:
  using Handler = std::function<void(const ReviewTask&)>;

  bool IsDone() const { return done; }
  ReviewError Error() const { return error; }
  // Meaningful once done without error.
  const Result& GetResult() const { return result; }

  // One handler; a new one replaces it. It runs when the task completes, or at once when it already
  // has. It is dropped after running, so whatever it holds lives exactly that long.
  void OnCompleted(Handler value) {
    if (!done) {
      handler = std::move(value);
    } else if (value) {
      value(*this);
    }
  }

 private:
  friend class ReviewSdk;
  void Complete(ReviewError code, Result value) {
    if (done) return;
    done = true;
    error = code;
    result = std::move(value);
    if (Handler run = std::exchange(handler, nullptr)) run(*this);
  }

  bool done = false;
  ReviewError error = ReviewError::NoError;
  Result result{};
  Handler handler;
};

using ReviewTicketTask = ReviewTask<ReviewTicket>;
using ReviewLaunchTask = ReviewTask<ReviewFlowEnd>;

// The application's handle on the SDK; one per review request is fine, it holds no state.
class ReviewClient {
 public:
  std::shared_ptr<ReviewTicketTask> RequestTicket();
  std::shared_ptr<ReviewLaunchTask> LaunchFlow(const ReviewTicket& ticket);
};

class ReviewSdk : public engine::Component {
 public:
  static constexpr const char* RequestResultKey = "review.requestResult";
  static constexpr const char* LaunchResultKey = "review.launchResult";
  static constexpr const char* UserCloseSecondsKey = "review.userCloseSeconds";
  static constexpr double DefaultUserCloseSeconds = 3.0;
  // The host's element id of the dialog's close button.
  static constexpr std::string_view CloseButtonId = "ReviewDialog/closeButton";

  ReviewSdk();
  ~ReviewSdk() override;

  // The run's stand-in: null before first use.
  static ReviewSdk* Instance();
  // The run's stand-in, made on first use on a root object "ReviewSdk" of the current scene.
  static ReviewSdk& Get();

  void StartRequest(std::shared_ptr<ReviewTicketTask> task);
  void StartLaunch(std::shared_ptr<ReviewLaunchTask> task, const ReviewTicket& ticket);

  // What the host draws: the rating dialog.
  bool DialogVisible() const { return dialogVisible; }
  // The dialog's close button: every launch waiting on the dialog completes.
  void Close();

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  ReviewError Outcome(const std::string& key) const;
  double UserCloseSeconds() const;
  void Deliver(std::function<void()> event);
  engine::Routine CloseLater(double seconds, unsigned serial);

  std::vector<std::function<void()>> events;
  std::vector<std::shared_ptr<ReviewLaunchTask>> waitingOnDialog;
  bool dialogVisible = false;
  unsigned dialogSerial = 0;
  std::uint64_t lastTicket = 0;
};

}  // namespace platform

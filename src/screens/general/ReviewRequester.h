#pragma once
// Asks the store's in-app review SDK for its rating dialog; when the dialog cannot be launched the
// application's store page opens in the browser instead. Stateless: each request has its own
// review client, kept alive by its completion handlers until the last one has run, and several
// requests may be under way at once. Completions arrive where the SDK delivers them; they only log
// and open the store page.
//
// Settings: "store.baseUrl" (default https://play.google.com) and "applicationId" (the package
// identifier, default "modbay"); the store page is <store.baseUrl>/store/apps/details?id=<id>.
#include <memory>
#include <string>

#include "platform/ReviewSdk.h"

namespace engine {
class Settings;
}

namespace app {

class ReviewRequester {
 public:
  static constexpr const char* StoreBaseUrlKey = "store.baseUrl";
  static constexpr const char* DefaultStoreBaseUrl = "https://play.google.com";
  // The application's package identifier (also the run's data folder name).
  static constexpr const char* StorePagePath = "/store/apps/details?id=";

  // Returns at once; the rest happens in the SDK's completions.
  static void RequestReview();
  // The store page of the application; empty, with an error line, when the application id is not
  // a package name (letters, digits, '_' and '.'), so nothing else ends up in the address.
  static std::string StorePageUrl(const engine::Settings& settings);

 private:
  static void OnTicket(const platform::ReviewTicketTask& task, const std::shared_ptr<platform::ReviewClient>& client);
  // One handler for the launches of all requests.
  static void OnLaunchCompleted(const platform::ReviewLaunchTask& task);
  static void DirectlyOpen();
};

}  // namespace app

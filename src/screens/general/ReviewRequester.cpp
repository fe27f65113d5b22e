/*
 * Runs the review flow as a chain of completions: a ticket is requested, its result launches the
 * flow, and the launch result is logged. Only a failed launch leads on to the store page, whose
 * address is built from the settings. A failed ticket request ends the chain with a log line.
 */
#include "screens/general/ReviewRequester.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"
#include "framework/utils/LinkOpening.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"

namespace app {
namespace {

// An empty id is refused explicitly, because all_of is true for an empty range. The cast matters
// since isalnum is undefined for negative char values.
bool IsPackageName(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

}  // namespace

void ReviewRequester::RequestReview() {
  auto client = std::make_shared<platform::ReviewClient>();
  // The handler captures the client by value, which keeps it alive after this function returns.
  client->RequestTicket()->OnCompleted(
      [client](const platform::ReviewTicketTask& task) { OnTicket(task, client); });
}

void ReviewRequester::OnTicket(const platform::ReviewTicketTask& task,
                               const std::shared_ptr<platform::ReviewClient>& client) {
  if (task.Error() != platform::ReviewError::NoError) {
    engine::Log::Error("Review flow info error! -> " + std::string(platform::ReviewErrorName(task.Error())));
    return;
  }
  engine::Log::Info("Review flow info -> " + task.GetResult().ToString());
  client->LaunchFlow(task.GetResult())->OnCompleted([client](const platform::ReviewLaunchTask& launch) {
    OnLaunchCompleted(launch);
  });
}

void ReviewRequester::OnLaunchCompleted(const platform::ReviewLaunchTask& task) {
  if (task.Error() != platform::ReviewError::NoError) {
    DirectlyOpen();
    engine::Log::Error("Review flow result error! -> " + std::string(platform::ReviewErrorName(task.Error())));
    return;
  }
  engine::Log::Info("Review flow result -> " + task.GetResult().ToString());
}

std::string ReviewRequester::StorePageUrl(const engine::Settings& settings) {
  std::string id = settings.GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId);
  if (!IsPackageName(id)) {
    engine::Log::Error("The application id is not a package name, no store page -> " + id);
    return {};
  }
  // Trailing slashes are stripped because StorePagePath begins with its own; a base ending in "//"
  // loses both.
  std::string base = settings.GetString(StoreBaseUrlKey, DefaultStoreBaseUrl);
  while (base.ends_with('/')) base.pop_back();
  return base + StorePagePath + id;
}

void ReviewRequester::DirectlyOpen() {
  const engine::Settings& settings = engine::Config();
  std::string url = StorePageUrl(settings);
  // An empty address means the id was refused and already logged, so nothing is opened.
  if (!url.empty()) OpenLinkForUser(platform::UrlOpener(settings), url);
}

}  // namespace app

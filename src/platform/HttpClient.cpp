/*
 * Runs HTTP transfers without blocking, on one curl multi handle that is driven by Poll. Get and
 * Download build an HttpTransfer, and Start hands it to curl and to the active list; the caller
 * gets an HttpRequest that shares the same object and only looks at it. Data moves during Poll,
 * where OnBody collects the bytes and Finish settles the outcome, so a caller has to keep calling
 * Poll or use Wait. Nothing here takes a lock, so a client and its requests must not be used from
 * several threads at once.
 */
#include "platform/HttpClient.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CurlLibrary.h"

namespace platform {

// Shared by the client's active list and the caller's HttpRequest. The list keeps it alive while
// curl holds raw pointers to it, even if the caller drops the request early.
struct HttpTransfer {
  std::string url;
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  std::filesystem::path target;
  std::optional<AtomicFileWriter> file;
  std::string body;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // -1 means that no length is known, which turns off both the progress ratio and the length check
  // in Finish.
  std::int64_t expected = -1;
  // Says that curl has been asked for the length, not that there is one.
  bool lengthKnown = false;
  std::uint64_t received = 0;
  HttpOutcome outcome = HttpOutcome::Pending;
  long status = 0;
  std::string error;
  // Carries the text of a failed file write from OnBody to Finish, since an exception must not
  // pass through curl's C code.
  std::string writeError;
  bool released = false;
};

namespace {

// One read hands up to this much to the body callback, so a fast download costs few calls.
constexpr long ReceiveBufferSize = 512 * 1024;
// A Content-Length header is outside input: trust it for a reservation only up to this size.
constexpr std::int64_t MaxReservation = 256 * 1024 * 1024;

// curl calls this for each piece of the body. Returning anything other than the number of bytes
// offered makes it fail the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<HttpTransfer*>(user);
  std::size_t bytes = size * count;
  // Asked once, at the first piece of the body, because the headers have arrived by then. The
  // reservation only saves regrowing the string; a body larger than MaxReservation still fits
  // through append.
  if (!transfer.lengthKnown) {
    transfer.lengthKnown = true;
    curl_off_t length = -1;
    transfer.curl->easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    transfer.expected = length;
    if (!transfer.file && length > 0) {
      transfer.body.reserve(static_cast<std::size_t>(std::min<std::int64_t>(length, MaxReservation)));
    }
  }
  if (transfer.file) {
    try {
      transfer.file->Write(data, bytes);
    } catch (const std::exception& error) {
      transfer.writeError = error.what();
      return 0;  // makes curl stop with a write error
    }
  } else {
    transfer.body.append(data, bytes);
  }
  transfer.received += bytes;
  return bytes;
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> state) : transfer(std::move(state)) {}

HttpRequest::~HttpRequest() { Release(); }

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    Release();
    transfer = std::move(other.transfer);
  }
  return *this;
}

// Only marks a running transfer as abandoned; the next Poll takes it away from curl. A finished
// transfer needs no mark and is simply let go.
void HttpRequest::Release() {
  if (transfer && transfer->outcome == HttpOutcome::Pending) transfer->released = true;
  transfer.reset();
}

bool HttpRequest::IsDone() const { return transfer && transfer->outcome != HttpOutcome::Pending; }

// Stays at 0 while the length is unknown and reaches 1 on success in any case. With 512 of 2048
// bytes received it gives 0.25.
float HttpRequest::Progress() const {
  if (!transfer) return 0.0F;
  if (transfer->outcome == HttpOutcome::Success) return 1.0F;
  if (transfer->expected <= 0) return 0.0F;
  double ratio = static_cast<double>(transfer->received) / static_cast<double>(transfer->expected);
  return static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

// An empty request reads as Pending here, yet it will never finish.
HttpOutcome HttpRequest::Outcome() const { return transfer ? transfer->outcome : HttpOutcome::Pending; }

long HttpRequest::StatusCode() const { return transfer ? transfer->status : 0; }

const std::string& HttpRequest::ErrorText() const {
  static const std::string none;
  return transfer ? transfer->error : none;
}

std::uint64_t HttpRequest::BytesReceived() const { return transfer ? transfer->received : 0; }

const std::string& HttpRequest::Body() const {
  static const std::string none;
  return transfer ? transfer->body : none;
}

// Moves the text out instead of copying it, so Body() should not be relied on afterwards.
std::string HttpRequest::TakeBody() { return transfer ? std::move(transfer->body) : std::string(); }

const std::string& HttpRequest::Url() const {
  static const std::string none;
  return transfer ? transfer->url : none;
}

std::string HttpClient::DefaultLibrary() { return CurlLibrary::DefaultName; }

HttpClient::HttpClient(std::string library) : libraryName(std::move(library)) {}

// Transfers still running are given an outcome first, so requests that outlive the client report
// done instead of pending. The easy handles must leave the multi handle before it is cleaned up.
HttpClient::~HttpClient() {
  for (const auto& transfer : active) {
    transfer->error = "HTTP client shut down";
    transfer->outcome = HttpOutcome::ConnectionError;
    Remove(*transfer);
  }
  if (multi) curl->multi_cleanup(static_cast<CURLM*>(multi));
}

// Loads the library and makes the multi handle on first use, then returns at once. A failed step
// leaves its pointer null, so the next request tries it again.
bool HttpClient::Ready(std::string& error) {
  if (multi) return true;
  if (!curl) curl = CurlLibrary::Open(libraryName, error);
  if (!curl) return false;
  multi = curl->multi_init();
  if (!multi) error = "The HTTP library " + libraryName + " cannot start a transfer";
  return multi != nullptr;
}

// Returns a request that is already done. It never enters the active list, so Poll does not touch
// it.
HttpRequest HttpClient::Failed(std::shared_ptr<HttpTransfer> transfer, HttpOutcome outcome, std::string error) {
  transfer->error = std::move(error);
  transfer->outcome = outcome;
  return HttpRequest(std::move(transfer));
}

HttpRequest HttpClient::Get(const std::string& url) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->url = url;
  std::string error;
  if (!Ready(error)) {
    engine::Log::Error("Request cannot start -> " + error);
    return Failed(std::move(transfer), HttpOutcome::ConnectionError, std::move(error));
  }
  return Start(std::move(transfer));
}

HttpRequest HttpClient::Download(const std::string& url, const std::filesystem::path& file) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->url = url;
  // Made absolute now, so a later change of the working directory cannot move the target before
  // Finish commits to it.
  transfer->target = std::filesystem::absolute(file);
  // Before anything is created on disk: without the library nothing is written.
  std::string error;
  if (!Ready(error)) {
    engine::Log::Error("Download cannot start -> " + error);
    return Failed(std::move(transfer), HttpOutcome::ConnectionError, std::move(error));
  }
  try {
    std::filesystem::create_directories(transfer->target.parent_path());
    // A download can be fetched again: the page cache is trusted, as curl does.
    transfer->file.emplace(transfer->target.parent_path(), AtomicFileWriter::Sync::None);
  } catch (const std::exception& error) {
    transfer->error = error.what();
    transfer->outcome = HttpOutcome::FileError;
    engine::Log::Error("Download cannot write its file -> " + transfer->error);
    return HttpRequest(std::move(transfer));
  }
  return Start(std::move(transfer));
}

// Needs a successful Ready before it. Nothing is sent here; the first Poll starts the work.
HttpRequest HttpClient::Start(std::shared_ptr<HttpTransfer> transfer) {
  CURL* easy = curl->easy_init();
  transfer->curl = curl;
  transfer->easy = easy;
  curl->easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
  // The way back from a curl handle to its transfer: Poll reads this pointer when curl reports the
  // handle done.
  curl->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Only web addresses: a URL from outside must not make us read local files or other protocols.
  curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // A status >= 400 ends the transfer before any error page reaches the body.
  curl->easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl->easy_setopt(easy, CURLOPT_BUFFERSIZE, ReceiveBufferSize);
  curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
  // A peer that stops sending is given up after a minute instead of hanging the request forever.
  curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  curl->easy_setopt(easy, CURLOPT_USERAGENT, "ModBay");
  curl->multi_add_handle(static_cast<CURLM*>(multi), easy);
  active.push_back(transfer);
  return HttpRequest(std::move(transfer));
}

// May be called again on the same transfer, as handle and file are both cleared. curl lets go
// first, so OnBody cannot run once the file is gone. A file still held at this point was not
// committed, so it is aborted.
void HttpClient::Remove(HttpTransfer& transfer) {
  if (transfer.easy != nullptr) {
    curl->multi_remove_handle(static_cast<CURLM*>(multi), transfer.easy);
    curl->easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  if (transfer.file) {
    transfer.file->Abort();
    transfer.file.reset();
  }
}

void HttpClient::Finish(HttpTransfer& transfer, int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  // Status and error text have to be fetched before Remove frees the handle.
  curl->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.status);
  transfer.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl->easy_strerror(code);
  HttpOutcome outcome = HttpOutcome::ConnectionError;
  if (code == CURLE_OK) {
    // Applies to files and in-memory bodies alike: 900 bytes received of 1000 expected ends as
    // ConnectionError, and a file is not committed.
    if (transfer.expected >= 0 && transfer.received != static_cast<std::uint64_t>(transfer.expected)) {
      transfer.error = "Body cut short: received " + std::to_string(transfer.received) + " of " +
                       std::to_string(transfer.expected) + " bytes";
    } else if (transfer.file) {
      try {
        transfer.file->Commit(transfer.target);
        // Dropped after the commit so that Remove has nothing left to abort. If Commit throws, the
        // file is still held and Remove aborts it.
        transfer.file.reset();
        outcome = HttpOutcome::Success;
      } catch (const std::exception& error) {
        transfer.error = error.what();
        outcome = HttpOutcome::FileError;
      }
    } else {
      outcome = HttpOutcome::Success;
    }
  } else if (code == CURLE_HTTP_RETURNED_ERROR) {
    outcome = HttpOutcome::ProtocolError;
  } else if (code == CURLE_WRITE_ERROR && !transfer.writeError.empty()) {
    transfer.error = transfer.writeError;
    outcome = HttpOutcome::FileError;
  }
  if (outcome == HttpOutcome::Success) transfer.error.clear();
  transfer.outcome = outcome;
  Remove(transfer);
}

void HttpClient::Poll() {
  // Released transfers are taken out before multi_perform, so no more work is spent on them.
  for (const auto& transfer : active) {
    if (transfer->released) {
      transfer->outcome = HttpOutcome::ConnectionError;
      transfer->error = "Request released before it finished";
      Remove(*transfer);
    }
  }
  if (!multi) return;
  auto* handle = static_cast<CURLM*>(multi);
  int running = 0;
  curl->multi_perform(handle, &running);
  int queued = 0;
  while (CURLMsg* message = curl->multi_info_read(handle, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    // The result is read from the message before Finish runs, because removing the handle from the
    // multi handle invalidates the message.
    if (owner != nullptr) Finish(*reinterpret_cast<HttpTransfer*>(owner), message->data.result);
  }
  // Erased only after the message loop, since until then the list is what keeps the raw owner
  // pointers valid.
  std::erase_if(active, [](const auto& transfer) { return transfer->outcome != HttpOutcome::Pending; });
}

// Blocks until the request is done, while the client's other transfers advance as well. An empty
// request returns at once, as it would never report done.
void HttpClient::Wait(const HttpRequest& request) {
  if (!request.IsValid()) return;
  Poll();
  while (!request.IsDone()) {
    // Sleeps until a socket has activity, for at most 200 ms, instead of spinning. The multi
    // handle exists here, because a request can only be pending after Start.
    curl->multi_poll(static_cast<CURLM*>(multi), nullptr, 0, 200, nullptr);
    Poll();
  }
}

}  // namespace platform

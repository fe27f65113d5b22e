#pragma once
// HTTP GET over libcurl, driven from the main loop: Poll() once per frame moves every transfer on
// without blocking; Wait() blocks for callers that need the answer at once. Only http and https
// URLs are fetched (redirects included). A download into a file goes to a temporary file in the
// target's folder and is renamed only when the whole body arrived, so a failed or cut-off download
// never leaves anything under the real name. libcurl is opened with the first request
// (CurlLibrary); without it every request ends at once as a ConnectionError that says so, and
// nothing is written. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HttpOutcome {
  Pending,
  Success,
  ConnectionError,  // no answer, or the answer broke off (includes a body shorter than announced)
  ProtocolError,    // the server answered with a status >= 400
  FileError,        // the body could not be written to its file
};

struct HttpTransfer;

// The caller's handle on one request. Dropping it while the request runs cancels the request
// (on the next Poll) and removes its temporary file.
class HttpRequest {
 public:
  HttpRequest() = default;
  ~HttpRequest();
  HttpRequest(HttpRequest&& other) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool IsValid() const { return transfer != nullptr; }
  bool IsDone() const;
  bool Succeeded() const { return Outcome() == HttpOutcome::Success; }
  // 0..1: received / announced length; 0 while the length is unknown; 1 once succeeded.
  float Progress() const;
  HttpOutcome Outcome() const;
  long StatusCode() const;  // 0 when no answer arrived
  const std::string& ErrorText() const;
  std::uint64_t BytesReceived() const;
  // The body of a request made with Get; empty for downloads into a file.
  const std::string& Body() const;
  std::string TakeBody();
  const std::string& Url() const;

 private:
  friend class HttpClient;
  explicit HttpRequest(std::shared_ptr<HttpTransfer> state);
  void Release();

  std::shared_ptr<HttpTransfer> transfer;
};

struct CurlLibrary;

class HttpClient {
 public:
  // `library`: the file name of libcurl to open on the first request.
  explicit HttpClient(std::string library = DefaultLibrary());
  ~HttpClient();  // requests still running end as ConnectionError "HTTP client shut down"
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Collects the body in memory.
  HttpRequest Get(const std::string& url);
  // Writes the body to `file`, replacing it only on success; the folder is created if missing.
  HttpRequest Download(const std::string& url, const std::filesystem::path& file);

  // Drives all transfers without blocking; finished requests become IsDone().
  void Poll();
  // Blocks (driving all transfers) until `request` is done.
  void Wait(const HttpRequest& request);
  std::size_t ActiveCount() const { return active.size(); }

 private:
  static std::string DefaultLibrary();
  // Opens the library and the multi handle on first use; false (and `error`) without them.
  bool Ready(std::string& error);
  HttpRequest Failed(std::shared_ptr<HttpTransfer> state, HttpOutcome outcome, std::string error);
  HttpRequest Start(std::shared_ptr<HttpTransfer> state);
  void Finish(HttpTransfer& state, int curlCode);
  void Remove(HttpTransfer& state);

  std::string libraryName;
  const CurlLibrary* curl = nullptr;
  void* multi = nullptr;
  std::vector<std::shared_ptr<HttpTransfer>> active;
};

}  // namespace platform

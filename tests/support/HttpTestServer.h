#pragma once
// A small real HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: it listens on an ephemeral
// port, serves the paths registered with Serve (404 for the rest), one thread per connection, and
// closes every connection after its answer. Answers can be cut off mid-body, sent slowly in
// pieces, chunk-encoded, or held after some bytes until the test releases them. RefusedUrl points
// at a port that is bound but never listens, so connecting to it is refused.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpTestResponse {
  static constexpr std::size_t Whole = static_cast<std::size_t>(-1);

  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Announce the whole body's length but send only this many bytes, then close the connection.
  std::size_t cutAfter = Whole;
  // Transfer-Encoding: chunked (no Content-Length), one chunk per piece.
  bool chunked = false;
  // Send the body in pieces of this size (0: in one go), pausing pieceDelay between them.
  std::size_t pieceSize = 0;
  std::chrono::milliseconds pieceDelay{0};
  // After this many body bytes, wait until ReleaseHeld() (or the server stops).
  std::size_t holdAfter = Whole;
};

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // `path` starts with '/'; a later call for the same path replaces the answer.
  void Serve(const std::string& path, HttpTestResponse response);
  void Serve(const std::string& path, int status, std::string body);

  std::uint16_t Port() const { return port; }
  std::string Url(const std::string& path) const;
  std::string RefusedUrl(const std::string& path) const;

  // How many requests for `path` arrived (query strings ignored).
  int RequestCount(const std::string& path) const;
  // Lets every held answer (and every later one) go on past holdAfter.
  void ReleaseHeld();

 private:
  void AcceptLoop();
  void Handle(int connection);
  void SendResponse(int connection, const HttpTestResponse& response);
  bool SendAll(int connection, const char* data, std::size_t size);
  // False when the server is stopping.
  bool Pause(std::chrono::milliseconds delay);
  bool WaitForRelease();

  int listenFd = -1;
  int refusedFd = -1;
  int stopPipe[2] = {-1, -1};
  std::uint16_t port = 0;
  std::uint16_t refusedPort = 0;

  mutable std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool released = false;
  std::map<std::string, std::shared_ptr<const HttpTestResponse>> routes;
  std::map<std::string, int> requestCounts;
  std::set<int> openConnections;
  std::vector<std::thread> connectionThreads;
  std::thread acceptThread;
};

}  // namespace testsupport

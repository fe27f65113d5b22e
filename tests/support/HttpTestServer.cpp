/*
 * Answers HTTP requests from a table of canned responses, with one accept thread and one thread
 * per connection. AcceptLoop hands each connection to Handle, which reads the request head, looks
 * up the path and lets SendResponse write the answer. The mutex guards the routes, counts, open
 * connections and the stop and release flags, and is not held while sending. Stopping has to wake
 * threads blocked in poll, in socket calls and on the condition variable, so the destructor
 * signals all three before it joins.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

// Bounds how much is read while looking for the blank line that ends the head. The check comes
// before each recv, so the head can pass it by up to one buffer.
constexpr std::size_t MaxRequestHead = 64 * 1024;

// Binds to port 0 so the system picks a free port, then reads the choice back into `port`. The
// socket is returned bound but not listening, which is what the refused port relies on.
int LoopbackSocket(std::uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("HttpTestServer: socket failed");
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("HttpTestServer: bind failed");
  }
  port = ntohs(address.sin_port);
  return fd;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// For "GET /a?x=1 HTTP/1.1" the space is at 3 and the '?' at 6, so two characters from 4 give
// "/a". A head without a space gives an empty path.
std::string PathOf(const std::string& head) {
  // "GET /path?query HTTP/1.1"
  std::size_t start = head.find(' ');
  if (start == std::string::npos) return {};
  std::size_t end = head.find_first_of(" ?", start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace

HttpTestServer::HttpTestServer() {
  listenFd = LoopbackSocket(port);
  refusedFd = LoopbackSocket(refusedPort);
  if (::listen(listenFd, 64) != 0 || ::pipe2(stopPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("HttpTestServer: listen failed");
  }
  // Started last, since the loop uses the listening socket and the pipe at once.
  acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
    // Wakes connections blocked in send() to a client that stopped reading.
    for (int connection : openConnections) ::shutdown(connection, SHUT_RDWR);
  }
  changed.notify_all();
  char wake = 1;
  [[maybe_unused]] ssize_t ignored = ::write(stopPipe[1], &wake, 1);
  // The accept thread must end first: it appends to connectionThreads, which the next line walks
  // without the lock. The descriptors are closed only when no thread can use them.
  acceptThread.join();
  for (std::thread& thread : connectionThreads) thread.join();
  for (int fd : {listenFd, refusedFd, stopPipe[0], stopPipe[1]}) ::close(fd);
}

void HttpTestServer::Serve(const std::string& path, HttpTestResponse response) {
  std::lock_guard lock(mutex);
  // A replaced answer stays alive for connections already sending it, because they hold their own
  // shared pointer.
  routes[path] = std::make_shared<const HttpTestResponse>(std::move(response));
}

void HttpTestServer::Serve(const std::string& path, int status, std::string body) {
  HttpTestResponse response;
  response.status = status;
  response.body = std::move(body);
  Serve(path, std::move(response));
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string HttpTestServer::RefusedUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(refusedPort) + path;
}

int HttpTestServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex);
  auto found = requestCounts.find(path);
  return found == requestCounts.end() ? 0 : found->second;
}

void HttpTestServer::ReleaseHeld() {
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    pollfd watched[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
    // The pipe is looked at before the listening socket, so stopping wins over a waiting client.
    // After an interrupted poll both revents are still zero and the loop goes round again.
    if (watched[1].revents != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    int connection = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex);
    // Checked under the lock that the destructor sets it under: a connection is either registered
    // in time to be shut down there, or closed here.
    if (stopping) {
      ::close(connection);
      return;
    }
    openConnections.insert(connection);
    connectionThreads.emplace_back([this, connection] { Handle(connection); });
  }
}

void HttpTestServer::Handle(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxRequestHead) {
    ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    head.append(buffer, static_cast<std::size_t>(count));
  }
  std::shared_ptr<const HttpTestResponse> response;
  if (head.find("\r\n\r\n") != std::string::npos) {
    std::string path = PathOf(head);
    std::lock_guard lock(mutex);
    // Paths without a route are counted too; a request whose head never completed is not, though
    // it also gets the 404.
    ++requestCounts[path];
    auto found = routes.find(path);
    if (found != routes.end()) response = found->second;
  }
  if (!response) {
    HttpTestResponse missing;
    missing.status = 404;
    missing.body = "not found";
    SendResponse(connection, missing);
  } else {
    SendResponse(connection, *response);
  }
  {
    std::lock_guard lock(mutex);
    // Must come before the close, or the destructor could shut down a descriptor number that has
    // since been reused.
    openConnections.erase(connection);
  }
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

bool HttpTestServer::SendAll(int connection, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a client that hung up an error here instead of a SIGPIPE that would end
    // the process. A send may take only part of the data, hence the loop.
    ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool HttpTestServer::Pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex);
  // wait_for returns the predicate, so this is true once the whole delay has passed. A ReleaseHeld
  // notification does not shorten it.
  return !changed.wait_for(lock, delay, [this] { return stopping; });
}

bool HttpTestServer::WaitForRelease() {
  std::unique_lock lock(mutex);
  // `released` is not reset, so later answers pass straight through.
  changed.wait(lock, [this] { return stopping || released; });
  return !stopping;
}

void HttpTestServer::SendResponse(int connection, const HttpTestResponse& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
  head += response.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                           : "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  if (!SendAll(connection, head.data(), head.size())) return;

  const std::string& body = response.body;
  std::size_t limit = std::min(response.cutAfter, body.size());
  std::size_t piece = response.pieceSize == 0 ? body.size() : response.pieceSize;
  std::size_t sent = 0;
  bool held = false;
  while (sent < limit) {
    if (!held && sent >= response.holdAfter) {
      held = true;
      if (!WaitForRelease()) return;
    }
    std::size_t count = std::min(piece, limit - sent);
    // Ends a piece exactly at the hold point. With a 10-byte body, pieceSize 4, holdAfter 6 and
    // cutAfter 9, the pieces are 4 and 2, then the wait, then 3. Before the hold `sent` is below
    // holdAfter, so the subtraction cannot wrap.
    if (!held && response.holdAfter != HttpTestResponse::Whole) count = std::min(count, response.holdAfter - sent);
    if (response.chunked) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", count);
      if (!SendAll(connection, size, std::char_traits<char>::length(size))) return;
    }
    if (!SendAll(connection, body.data() + sent, count)) return;
    if (response.chunked && !SendAll(connection, "\r\n", 2)) return;
    sent += count;
    if (sent < limit && response.pieceDelay.count() > 0 && !Pause(response.pieceDelay)) return;
  }
  // The closing chunk is left out when the body was cut, so the client can tell that it is
  // incomplete.
  if (response.chunked && limit == body.size()) SendAll(connection, "0\r\n\r\n", 5);
}

}  // namespace testsupport

// Download speed from a loopback server: our HTTP client writing a 64 MiB body into a file, next to
// the curl command line fetching the same URL in the same run, turn by turn. Both sides write a
// fresh file each turn: the previous turn's files are deleted before, outside the timed part.
// Goal: our client at least 0.8 times curl's speed.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Goal.h"
#include "platform/ChildProcess.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

namespace {

constexpr std::size_t BodySize = 64 << 20;
constexpr double MiB = 1 << 20;

testsupport::HttpTestServer& Server() {
  static testsupport::HttpTestServer server;
  static bool ready = [] {
    server.Serve("/big.mcpack", 200, testsupport::PatternBytes(BodySize));
    return true;
  }();
  (void)ready;
  return server;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void BM_Download64MiBToFile(benchmark::State& state) {
  const std::string url = Server().Url("/big.mcpack");
  testsupport::TempDir temp;
  platform::HttpClient client;
  double clientSeconds = 0;
  double curlSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(temp / "client.mcpack");
    std::filesystem::remove(temp / "curl.mcpack");
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    platform::HttpRequest request = client.Download(url, temp / "client.mcpack");
    client.Wait(request);
    auto middle = std::chrono::steady_clock::now();
    platform::ChildProcess curl =
        platform::ChildProcess::Spawn({"curl", "--silent", "--fail", "-o", (temp / "curl.mcpack").string(), url});
    int status = curl ? curl.Wait() : -1;
    auto end = std::chrono::steady_clock::now();
    if (!request.Succeeded() || request.BytesReceived() != BodySize || status != 0) {
      state.SkipWithError("download failed");
      return;
    }
    clientSeconds += Seconds(middle - start);
    curlSeconds += Seconds(end - middle);
  }
  double megabytes = static_cast<double>(state.iterations()) * BodySize / MiB;
  state.counters["client_MiB_per_s"] = megabytes / clientSeconds;
  state.counters["curl_MiB_per_s"] = megabytes / curlSeconds;
  benchgoal::AtLeast(state, "download vs curl -o", curlSeconds / clientSeconds, "x", 0.8);
}
BENCHMARK(BM_Download64MiBToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

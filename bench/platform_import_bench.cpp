// Importing an add-on into a fresh game folder, next to `unzip -q` of the same file into a fresh
// folder, turn by turn in the same run: a 64 MiB add-on of large files, and one of 20,000 small
// files. Both outputs are deleted between turns, outside the timed part. Goal: at least 0.8 times
// unzip's throughput.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "Goal.h"
#include "engine/Log.h"
#include "platform/ChildProcess.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

constexpr double Goal = 0.8;

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void ImportVsUnzip(benchmark::State& state, const fixtures::LargeAddon& addon, const std::string& figure) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  testsupport::TempDir temp;
  const std::filesystem::path file = temp / "Bench.mcaddon";
  fixtures::WriteZip(file, addon.entries);
  const std::uintmax_t bytes = std::filesystem::file_size(file);
  const std::filesystem::path game = temp / "game";
  const std::filesystem::path unzipped = temp / "unzipped";
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    platform::ImportReport report = platform::GameImporter(game).Import(file);
    auto middle = std::chrono::steady_clock::now();
    platform::ChildProcess unzip = platform::ChildProcess::Spawn({"unzip", "-q", file.string(), "-d", unzipped.string()});
    bool unzipOk = unzip && unzip.Wait() == 0;
    auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    std::filesystem::remove_all(game);
    std::filesystem::remove_all(unzipped);
    state.ResumeTiming();
    if (report.packs.size() != 2 || !unzipOk) {
      benchgoal::Missing(state, figure, "x", benchgoal::Direction::AtLeast, Goal, "the import or unzip failed");
      return;
    }
    ours += Seconds(middle - start);
    theirs += Seconds(end - middle);
  }
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(bytes) / (1 << 20);
  state.counters["import_MiB_per_s"] = megabytes / ours;
  state.counters["unzip_MiB_per_s"] = megabytes / theirs;
  benchgoal::AtLeast(state, figure, theirs / ours, "x", Goal);
}

void BM_Import64MiBAddonVsUnzip(benchmark::State& state) {
  static const fixtures::LargeAddon addon(64, 16, 4u << 20);
  ImportVsUnzip(state, addon, "import_64MiB_vs_unzip");
}
BENCHMARK(BM_Import64MiBAddonVsUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Import20000SmallFilesVsUnzip(benchmark::State& state) {
  static const fixtures::LargeAddon addon(20000, 0, 0);
  ImportVsUnzip(state, addon, "import_20000_files_vs_unzip");
}
BENCHMARK(BM_Import20000SmallFilesVsUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// Importing add-ons into a fresh game folder, next to `unzip -q` of the same file into a fresh
// folder, turn by turn in the same run, and the planning of very large packages.
//
// - A package shaped like the game's own sample packs: about 20,500 JSON and PNG files, 250 MB
//   unpacked, every entry deflated. The import includes its durability (the syncfs before the
//   renames, the folder syncs after); unzip syncs nothing. Goal: at least 2.5 times unzip's
//   throughput on 8 or more cores, 2 times on 4 (and 1.2 below that).
// - A 64 MiB add-on of large files and one of 20,000 small files: at least unzip's throughput.
// - Planning (reading the directory, checking every entry, parsing the manifests) of 100,000
//   entries in one pack, and of 100,000 pack roots: at most 0.5 s each.
// Outputs are deleted and the disk synced between turns, outside the timed part, so no turn pays
// for the one before.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Goal.h"
#include "engine/Log.h"
#include "platform/ChildProcess.h"
#include "platform/GameImporter.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

unsigned Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                       : std::thread::hardware_concurrency();
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Shaped like the game's sample behaviour and resource packs: many small JSON files (entities,
// items, animations, models), fewer but larger PNG textures that deflate hardly at all.
struct SampleShapedAddon {
  std::string pool;
  std::vector<fixtures::ZipEntry> entries;
  std::uint64_t bytes = 0;

  SampleShapedAddon() {
    constexpr int JsonFiles = 15000;
    constexpr int PngFiles = 5500;
    pool.resize(std::size_t{224} << 20);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (char& c : pool) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = static_cast<char>(state);
    }
    entries.push_back({"Sample BP/manifest.json", fixtures::Manifest("Sample Behaviour", fixtures::BehaviorUuid, "data")});
    entries.push_back({"Sample RP/manifest.json", fixtures::Manifest("Sample Resources", fixtures::ResourceUuid, "resources")});
    const char* kinds[] = {"entities", "items", "animations", "models/entity", "render_controllers", "attachables"};
    for (int i = 0; i < JsonFiles; ++i) {
      std::string name = std::string(i % 5 == 0 ? "Sample BP/" : "Sample RP/") + kinds[i % 6] + "/group" +
                         std::to_string(i % 40) + "/thing" + std::to_string(i) + ".json";
      std::string text = "{\n  \"format_version\": \"1.10.0\",\n  \"minecraft:thing\": {\n    \"description\": {\"identifier\": \"sample:thing_" +
                         std::to_string(i) + "\"},\n    \"bones\": [\n";
      for (int bone = 0; bone < 20 + i % 60; ++bone) {
        text += "      {\"name\": \"bone" + std::to_string(bone) + "\", \"pivot\": [" + std::to_string(bone * 3 % 17) + ", " +
                std::to_string(i % 31) + ", " + std::to_string(bone) + "], \"cubes\": [{\"origin\": [-4, 0, -2], \"size\": [8, " +
                std::to_string(bone % 9 + 1) + ", 4], \"uv\": [" + std::to_string(i % 64) + ", 16]}]},\n";
      }
      text += "      {}\n    ]\n  }\n}\n";
      bytes += text.size();
      entries.push_back({name, std::move(text)});
    }
    const std::size_t pngBytes = (std::size_t{250} << 20) - bytes;
    for (int i = 0; i < PngFiles; ++i) {
      // Sizes from a few kilobytes to about 110 KB, as textures are.
      const std::size_t size = 4096 + (static_cast<std::size_t>(i) * 7919 % 97) * (pngBytes / PngFiles - 4096) / 48;
      fixtures::ZipEntry entry{"Sample RP/textures/set" + std::to_string(i % 30) + "/texture" + std::to_string(i) + ".png"};
      entry.borrowed = std::string_view(pool).substr((static_cast<std::size_t>(i) * 40009) % (pool.size() - size), size);
      bytes += size;
      entries.push_back(std::move(entry));
    }
  }
};

void ImportVsUnzip(benchmark::State& state, const std::vector<fixtures::ZipEntry>& entries, const std::string& figure,
                   double goal) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  testsupport::TempDir temp;
  const std::filesystem::path file = temp / "Bench.mcaddon";
  fixtures::WriteZip(file, entries);
  const std::uintmax_t bytes = std::filesystem::file_size(file);
  const std::filesystem::path game = temp / "game";
  const std::filesystem::path unzipped = temp / "unzipped";
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    platform::ImportReport report = platform::GameImporter(game).Import(file);
    auto middle = std::chrono::steady_clock::now();
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
    auto unzipStart = std::chrono::steady_clock::now();
    platform::ChildProcess unzip = platform::ChildProcess::Spawn({"unzip", "-q", file.string(), "-d", unzipped.string()});
    bool unzipOk = unzip && unzip.Wait() == 0;
    auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    std::filesystem::remove_all(game);
    std::filesystem::remove_all(unzipped);
    state.ResumeTiming();
    if (report.packs.size() != 2 || !unzipOk) {
      benchgoal::Missing(state, figure, "x", benchgoal::Direction::AtLeast, goal, "the import or unzip failed");
      return;
    }
    ours += Seconds(middle - start);
    theirs += Seconds(end - unzipStart);
  }
  const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(bytes) / (1 << 20);
  state.counters["import_s"] = ours / static_cast<double>(state.iterations());
  state.counters["unzip_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["import_MiB_per_s"] = megabytes / ours;
  state.counters["unzip_MiB_per_s"] = megabytes / theirs;
  state.counters["cores"] = Cores();
  double load = 0;
  if (::getloadavg(&load, 1) == 1) state.counters["load"] = load;
  benchgoal::AtLeast(state, figure, theirs / ours, "x", goal);
}

void BM_ImportSampleShapedVsUnzip(benchmark::State& state) {
  static const SampleShapedAddon addon;
  const unsigned cores = Cores();
  ImportVsUnzip(state, addon.entries, "import_sample_packs_vs_unzip", cores >= 8 ? 2.5 : cores >= 4 ? 2.0 : 1.2);
}
BENCHMARK(BM_ImportSampleShapedVsUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Import64MiBAddonVsUnzip(benchmark::State& state) {
  static const fixtures::LargeAddon addon(64, 16, 4u << 20);
  ImportVsUnzip(state, addon.entries, "import_64MiB_vs_unzip", 1.0);
}
BENCHMARK(BM_Import64MiBAddonVsUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Import20000SmallFilesVsUnzip(benchmark::State& state) {
  static const fixtures::LargeAddon addon(20000, 0, 0);
  ImportVsUnzip(state, addon.entries, "import_20000_files_vs_unzip", 1.0);
}
BENCHMARK(BM_Import20000SmallFilesVsUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void Plan(benchmark::State& state, const std::vector<fixtures::ZipEntry>& entries, const std::string& figure) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  testsupport::TempDir temp;
  fixtures::WriteZip(temp / "plan.mcaddon", entries);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    try {
      platform::AddonPackage package = platform::AddonPackage::Open(temp / "plan.mcaddon");
      benchmark::DoNotOptimize(package.Packs().size());
    } catch (const platform::ImportError&) {
      // 100,000 roots of one uuid are refused once all are planned.
    }
    total += Seconds(std::chrono::steady_clock::now() - start);
  }
  benchgoal::AtMost(state, figure, total / static_cast<double>(state.iterations()), "s", 0.5);
}

void BM_Plan100000Entries(benchmark::State& state) {
  static const std::vector<fixtures::ZipEntry> entries = [] {
    std::vector<fixtures::ZipEntry> list = {{"BP/manifest.json", fixtures::Manifest("Many", fixtures::BehaviorUuid, "data")}};
    for (int i = 1; i < 100000; ++i) list.push_back({"BP/functions/d" + std::to_string(i % 300) + "/f" + std::to_string(i) + ".mcfunction", "say hi\n"});
    return list;
  }();
  Plan(state, entries, "plan_100000_entries");
}
BENCHMARK(BM_Plan100000Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Plan100000Roots(benchmark::State& state) {
  static const std::vector<fixtures::ZipEntry> entries = [] {
    std::vector<fixtures::ZipEntry> list;
    const std::string manifest = fixtures::Manifest("Root", fixtures::BehaviorUuid, "data");
    for (int i = 0; i < 100000; ++i) list.push_back({"p" + std::to_string(i) + "/manifest.json", manifest});
    return list;
  }();
  Plan(state, entries, "plan_100000_roots");
}
BENCHMARK(BM_Plan100000Roots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

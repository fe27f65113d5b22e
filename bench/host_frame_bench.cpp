// Frame costs with the host attached, so that what the host adds to every frame (the audio path,
// the overlay pass) is counted: a frame of a 10,000-object scene with sound sources, and a whole
// headless minute of the real program on the mod list (the packaged catalogue and one of 10,000
// mods), measured as the child process's CPU time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameScene.h"
#include "Goal.h"
#include "ProgramRuns.h"
#include "app/Application.h"
#include "engine/Audio.h"
#include "engine/MainLoop.h"
#include "host/Host.h"
#include "services/ads/AdsManager.h"
#include "support/TempDir.h"

namespace {

// 10,000 objects, 1,000 of them with an update hook and 100 with a sound source (ten of those
// playing a looping clip), on a headless host without a recording: goal 0.3 ms of CPU a frame.
void BM_FrameOf10kObjectsWithHostAudio(benchmark::State& state) {
  host::HostOptions options;
  options.headless = true;
  options.width = 64;
  options.height = 64;
  host::Host host(options);
  engine::MainLoop loop;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->samples.assign(44100, 0.25f);
  auto& root = loop.GetScene().Root();
  for (int i = 0; i < 10000; ++i) {
    auto& object = benchscene::AddSceneObject(root, i);
    if (i % 100 == 0) {
      auto& source = object.AddComponent<engine::AudioSource>();
      source.clip = clip;
      source.loop = true;
      if (i % 1000 == 0) source.Play();
    }
  }
  host.Attach(loop, nullptr);
  loop.Tick();
  double cpu = benchscene::ProcessCpuSeconds();
  for (auto _ : state) loop.Tick();
  cpu = benchscene::ProcessCpuSeconds() - cpu;
  host.Detach();
  benchgoal::AtMost(state, "frame_10k_objects_with_host_ms", cpu * 1e3 / static_cast<double>(state.iterations()), "ms", 0.3);
}
BENCHMARK(BM_FrameOf10kObjectsWithHostAudio)->Unit(benchmark::kMicrosecond);

// `build/modbay --headless` for 3,600 frames of 1/60 s, consent already given, so the run is the
// loading screen and then the mod list with its banner: the CPU time of the whole process. The
// packaged catalogue (argument 0): goal at most 0.25 s; a catalogue of 10,000 mods costs what one
// of 12 does, and has the goal 0.1 s.
void BM_HeadlessMinuteOnTheModList(benchmark::State& state) {
  const int mods = static_cast<int>(state.range(0));
  const double goal = mods == 0 ? 0.25 : 0.1;
  const std::string figure = mods == 0 ? "headless_60s_mod_list_cpu_s" : "headless_60s_" + std::to_string(mods) + "_mods_cpu_s";
  std::filesystem::path program = benchrun::Program();
  if (!std::filesystem::exists(program)) {
    benchgoal::Missing(state, figure, "s", benchgoal::Direction::AtMost, goal, "build the modbay target first");
    return;
  }
  testsupport::TempDir temp;
  std::filesystem::create_directories(temp / "data");
  std::ofstream(temp / "data" / app::Application::PreferencesFileName)
      << "{\"" << app::AdsManager::IsAdmobNpaKey << "\": \"0\", \"" << app::AdsManager::IsVantorAdsConsentKey
      << "\": \"true\"}";
  std::vector<std::string> args = {program.string(), "--headless", "--frames", "3600", "--log-level", "error",
                                   "--data-dir", (temp / "data").string()};
  if (mods > 0) {
    try {
      args.insert(args.end(), {"--assets", benchrun::CatalogueAssets(mods).string()});
    } catch (const std::exception& error) {
      benchgoal::Missing(state, figure, "s", benchgoal::Direction::AtMost, goal, error.what());
      return;
    }
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double worst = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      benchgoal::Missing(state, figure, "s", benchgoal::Direction::AtMost, goal, "cannot start modbay");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      benchgoal::Missing(state, figure, "s", benchgoal::Direction::AtMost, goal, "modbay failed");
      return;
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    state.SetIterationTime(cpu);
    worst = std::max(worst, cpu);
  }
  benchgoal::AtMost(state, figure, worst, "s", goal);
}
BENCHMARK(BM_HeadlessMinuteOnTheModList)->Arg(0)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The real program with a catalogue of a thousand mods (the packaged entries repeated): the list
// scrolls to its end and opens the last mod, and opening and leaving description pages over and
// over leaves the peak memory where a few pages put it; in process, the list holds items only for
// what is in view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HostTestSupport.h"
#include "engine/ui/ScrollRect.h"
#include "screens/mods/ModSelectScrollViewItem.h"
#include "support/LargeCatalogue.h"

namespace {

using hosttest::ProcessResult;
using testing::HasSubstr;

constexpr int Mods = 1000;

std::string Header() {
  return "appId: com.modbay.addons\n---\n- launchApp:\n    clearState: true\n- tapOn: \"Accept\"\n"
         "- extendedWaitUntil:\n    visible:\n      id: \"ModSelectionScreen\"\n    timeout: 10000\n";
}

std::string OpenAndLeave(int id) {
  const std::string n = std::to_string(id);
  return "- tapOn:\n    id: \"ModSelectScrollViewItem_" + n + "\"\n- assertVisible:\n    id: \"AppDescriptionScreen_" + n +
         "/installButton\"\n- pressKey: Back\n- extendedWaitUntil:\n    visible:\n      id: \"ModSelectionScreen\"\n"
         "- assertNotVisible:\n    id: \"AppDescriptionScreen_" + n + "\"\n";
}

struct LargeCatalogueTest : testing::Test {
  static void SetUpTestSuite() {
    assets = new testsupport::TempDir;
    testsupport::WriteLargeCatalogueAssets(assets->Path() / "assets", Mods, std::filesystem::path(MODBAY_SOURCE_DIR) / "assets",
                                           std::filesystem::path(MODBAY_BINARY_DIR) / "assets");
  }
  static void TearDownTestSuite() {
    delete assets;
    assets = nullptr;
  }

  // Runs the flow headless on the large catalogue; returns the output (with the stats line).
  ProcessResult RunFlow(const std::string& name, const std::string& flow) {
    std::filesystem::path file = temp.WriteFile(name + ".yaml", flow);
    return hosttest::RunProcess({hosttest::RealApp(), "--headless", "--flow", file.string(), "--assets",
                                 (assets->Path() / "assets").string(), "--data-dir", (temp / name).string(), "--stats",
                                 "--log-level", "warning"},
                                {{"HOME", temp.Path().string()}, {"XDG_DATA_HOME", (temp / "share").string()}});
  }

  static double PeakMegabytes(const ProcessResult& result) {
    std::size_t at = result.output.find("peak memory ");
    if (at == std::string::npos) return -1;
    return std::atof(result.output.c_str() + at + 12);
  }

  static testsupport::TempDir* assets;
  testsupport::TempDir temp;
};

testsupport::TempDir* LargeCatalogueTest::assets = nullptr;

TEST_F(LargeCatalogueTest, ScrollsToTheEndAndOpensTheLastMod) {
  std::string flow = Header();
  // A swipe with its inertia moves a few screens; the list ends long before this many.
  for (int i = 0; i < 160; ++i) flow += "- swipe:\n    direction: UP\n    id: \"ModList\"\n- waitSeconds: 0.5\n";
  flow += "- waitSeconds: 3\n- assertVisible:\n    id: \"ModList/Viewport/Items/Disclaimer\"\n";
  flow += "- assertNotVisible:\n    id: \"ModSelectScrollViewItem_0\"\n";
  flow += "- tapOn:\n    id: \"ModSelectScrollViewItem_" + std::to_string(Mods - 1) + "\"\n";
  flow += "- assertVisible:\n    id: \"AppDescriptionScreen_" + std::to_string(Mods - 1) + "/installButton\"\n";
  ProcessResult result = RunFlow("to-the-end", flow);
  ASSERT_EQ(result.exitCode, 0) << result.output.substr(0, 6000);
  EXPECT_THAT(result.output, HasSubstr("passed"));
}

TEST_F(LargeCatalogueTest, OpeningAndLeavingManyPagesKeepsThePeakMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine instead of reusing it, so the peak grows with
  // the work done whatever the program frees.
  GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
#endif
  auto flowOf = [](int rounds) {
    std::string flow = Header();
    for (int round = 0; round < rounds; ++round) {
      for (int id = 0; id < 4; ++id) flow += OpenAndLeave(id);
    }
    return flow;
  };
  ProcessResult few = RunFlow("few", flowOf(1));
  ProcessResult many = RunFlow("many", flowOf(12));
  ASSERT_EQ(few.exitCode, 0) << few.output.substr(0, 6000);
  ASSERT_EQ(many.exitCode, 0) << many.output.substr(0, 6000);
  double fewPeak = PeakMegabytes(few), manyPeak = PeakMegabytes(many);
  ASSERT_GT(fewPeak, 0) << few.output;
  ASSERT_GT(manyPeak, 0) << many.output;
  // 48 pages against 4: what the first pages loaded is reused, nothing piles up per page.
  EXPECT_LT(manyPeak - fewPeak, 8.0) << "4 pages: " << fewPeak << " MB, 48 pages: " << manyPeak << " MB";
}

// In process: the list holds items only for what is in view plus its margin, at the top and at the
// end alike, and the items at the end show the last mods under their names.
TEST_F(LargeCatalogueTest, TheListMakesItemsOnlyForWhatIsInView) {
  hosttest::HeadlessRun run({}, 540, 960);
  run.config.assets = app::AssetPaths({assets->Path() / "assets"});
  run.config.layout.clear();
  auto application = run.Launch();
  for (int i = 0; i < 3; ++i) application->Frame();
  engine::Scene& scene = application->Loop().GetScene();
  auto items = [&] { return scene.FindAll<app::ModSelectScrollViewItem>(); };
  // A 1296-unit view of 312-unit rows: five rows, one more on each side.
  EXPECT_LE(items().size(), 8u);
  ASSERT_NE(scene.Find("Canvas/ModSelectionScreen/ModList/Viewport/Items/ModSelectScrollViewItem_0"), nullptr);

  // A first launch shows the consent screen; the list is shown here directly.
  scene.Find("Canvas/ModSelectionScreen")->SetActive(true);
  for (int i = 0; i < 2; ++i) application->Frame();
  auto* scroll = scene.Find("Canvas/ModSelectionScreen/ModList")->GetComponent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  scroll->SetVerticalNormalizedPosition(0);
  for (int i = 0; i < 3; ++i) application->Frame();
  EXPECT_LE(items().size(), 8u);
  int highest = -1;
  for (const app::ModSelectScrollViewItem* item : items()) {
    if (!item->Object().ActiveSelf()) continue;
    highest = std::max(highest, item->ModId());
    EXPECT_EQ(item->Object().Name(), app::ModSelectScrollViewItem::ObjectName(item->ModId()));
  }
  EXPECT_EQ(highest, Mods - 1);
  EXPECT_EQ(scene.Find("Canvas/ModSelectionScreen/ModList/Viewport/Items/ModSelectScrollViewItem_0"), nullptr);
}

}  // namespace

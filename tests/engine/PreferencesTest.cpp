#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("modbay-prefs-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = folder / "prefs.json";
  }
  void TearDown() override { fs::remove_all(folder); }
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  fs::path folder;
  fs::path file;
};

TEST_F(PreferencesTest, SavedValuesComeBack) {
  {
    engine::Preferences prefs(file);
    prefs.SetInt("sound", 1);
    prefs.SetString("locale", "es");
    ASSERT_TRUE(prefs.Save());
  }
  engine::Preferences again(file);
  EXPECT_EQ(again.GetInt("sound"), 1);
  EXPECT_EQ(again.GetString("locale"), "es");
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(PreferencesTest, TemporaryFileLeftByCrashMidSaveIsIgnored) {
  Write(file, R"({"sound": 0})");
  Write(folder / "prefs.json.tmp", R"({"sound": 1, "loc)");
  engine::Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("sound", 5), 0);
  prefs.SetString("locale", "ru");
  ASSERT_TRUE(prefs.Save());
  engine::Preferences again(file);
  EXPECT_EQ(again.GetString("locale"), "ru");
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndLogged) {
  engine::LogCapture capture;
  Write(file, "{not json");
  engine::Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("sound"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "unreadable"));
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) {
      ++aside;
      std::ifstream in(entry.path());
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, "{not json");
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(PreferencesTest, ReadingTheWrongTypeYieldsTheDefault) {
  engine::Preferences prefs(file);
  prefs.SetString("IsAdmobNpa", "1");
  prefs.SetInt("sound", 7);
  EXPECT_EQ(prefs.GetInt("IsAdmobNpa", -1), -1);
  EXPECT_EQ(prefs.GetString("sound", "none"), "none");
  EXPECT_EQ(prefs.GetInt("missing", 3), 3);
  EXPECT_TRUE(prefs.HasKey("sound"));
  prefs.DeleteKey("sound");
  EXPECT_FALSE(prefs.HasKey("sound"));
}

TEST_F(PreferencesTest, SaveThatCannotWriteReportsFailure) {
  // A regular file where the folder should be: no user, root included, can write below it.
  Write(folder / "blocker", "x");
  engine::LogCapture capture;
  engine::Preferences prefs(folder / "blocker" / "prefs.json");
  prefs.SetInt("sound", 0);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Cannot save preferences"));
}

}  // namespace

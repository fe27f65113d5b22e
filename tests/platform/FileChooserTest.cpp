// The desktop's file chooser behind "Import a file…": the dialog programs as real processes (small
// stand-ins for zenity and kdialog on PATH), and the portal's file addresses made into paths.
#include "platform/FileChooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "support/TempDir.h"

namespace {

using platform::ChosenFiles;
using platform::FileChooser;

TEST(FileChooserTest, PortalAddressesBecomeLocalPaths) {
  std::vector<std::string> uris = {"file:///home/me/My%20Add-on.mcaddon", "file://localhost/tmp/%C5%81uk.mcpack",
                                   "file:///plain/path.zip",              "https://example.org/x.mcpack",
                                   "file://otherhost/x.mcpack",          "file:///cut%2",
                                   "file:///nul%00byte.mcpack",          "file:///bad%zzhex.mcpack"};
  EXPECT_EQ(FileChooser::PathsOfUris(uris), (std::vector<std::filesystem::path>{
                                                "/home/me/My Add-on.mcaddon", "/tmp/Łuk.mcpack", "/plain/path.zip"}));
}

// PATH with a folder of stand-in programs first, for the life of the test.
class ProgramsOnPath {
 public:
  explicit ProgramsOnPath(const testsupport::TempDir& temp) : folder(temp / "bin") {
    std::filesystem::create_directories(folder);
    const char* path = std::getenv("PATH");
    saved = path ? path : "";
    setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
  }
  ~ProgramsOnPath() { setenv("PATH", saved.c_str(), 1); }
  void Add(const std::string& name, const std::string& script) const {
    std::filesystem::path file = folder / name;
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fputs(("#!/bin/sh\n" + script).c_str(), out);
    std::fclose(out);
    chmod(file.c_str(), 0755);
  }

 private:
  std::filesystem::path folder;
  std::string saved;
};

ChosenFiles ChooseWith(const std::string& mode) {
  engine::Settings settings;
  settings.SetFromAssignment("fileChooser=" + mode);
  FileChooser chooser(settings);
  std::mutex mutex;
  std::condition_variable done;
  std::optional<ChosenFiles> result;
  EXPECT_TRUE(chooser.Choose("Choose add-on files", [&](ChosenFiles chosen) {
    std::lock_guard lock(mutex);
    result = std::move(chosen);
    done.notify_all();
  }));
  std::unique_lock lock(mutex);
  EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return result.has_value(); }));
  return result.value_or(ChosenFiles{});
}

TEST(FileChooserTest, TheDialogProgramsGiveTheirPicksAndACancelGivesNone) {
  testsupport::TempDir temp;
  ProgramsOnPath programs(temp);
  // zenity answers with one path a line (what --separator asks for); it is asked for several.
  programs.Add("zenity", R"(case " $* " in *" --file-selection "*) ;; *) exit 9 ;; esac
case " $* " in *" --multiple "*) ;; *) exit 9 ;; esac
printf '/a/One.mcpack\n/b/Two words.mcaddon\nnot/absolute\n')");
  ChosenFiles zenity = ChooseWith("zenity");
  EXPECT_TRUE(zenity.shown);
  EXPECT_EQ(zenity.via, "zenity");
  EXPECT_EQ(zenity.files, (std::vector<std::filesystem::path>{"/a/One.mcpack", "/b/Two words.mcaddon"}));

  programs.Add("kdialog", R"(case " $* " in *" --getopenfilename "*" --separate-output "*) ;; *) exit 9 ;; esac
echo /k/Picked.mcpack)");
  ChosenFiles kdialog = ChooseWith("kdialog");
  EXPECT_TRUE(kdialog.shown);
  EXPECT_EQ(kdialog.files, std::vector<std::filesystem::path>{"/k/Picked.mcpack"});

  // Cancel: the dialog was there, nothing was picked.
  programs.Add("zenity", "echo /ignored.mcpack\nexit 1\n");
  ChosenFiles cancelled = ChooseWith("zenity");
  EXPECT_TRUE(cancelled.shown);
  EXPECT_TRUE(cancelled.files.empty());
}

TEST(FileChooserTest, WithoutAnyDialogTheCallerIsToldSo) {
  testsupport::TempDir temp;
  ProgramsOnPath programs(temp);
  // kdialog is not installed on this path; "none" never tries anything.
  setenv("PATH", (temp / "bin").c_str(), 1);
  for (const char* mode : {"kdialog", "none"}) {
    ChosenFiles result = ChooseWith(mode);
    EXPECT_FALSE(result.shown) << mode;
    EXPECT_TRUE(result.files.empty()) << mode;
  }
}

TEST(FileChooserTest, ClosingWhileADialogIsOpenEndsIt) {
  testsupport::TempDir temp;
  ProgramsOnPath programs(temp);
  // A dialog that would answer only after a minute, through a child of its own.
  programs.Add("zenity", "sleep 60\necho /late.mcpack\n");
  engine::Settings settings;
  settings.SetFromAssignment("fileChooser=zenity");
  auto chooser = std::make_unique<FileChooser>(settings);
  std::optional<ChosenFiles> answer;
  ASSERT_TRUE(chooser->Choose("t", [&](ChosenFiles chosen) { answer = std::move(chosen); }));
  EXPECT_FALSE(chooser->Choose("t", [](ChosenFiles) {})) << "one dialog at a time";
  for (int i = 0; i < 200 && !chooser->Open(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The destructor ends the dialog, and its child, and waits for the thread.
  chooser.reset();
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->files.empty()) << "the dialog ran to its end";
}

}  // namespace

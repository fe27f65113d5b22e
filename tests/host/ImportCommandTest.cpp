// `modbay --import FILE...` as a user runs it: a real process, real files, the exit code and the
// lines it prints.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "host/HostTestSupport.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

// Each row of the table runs the real program once in a temporary folder of its own, then compares
// the exit code, pieces of the output and the files left on disk. A row's callback writes the
// packages it needs into that folder and returns the arguments, and the loop puts --import in
// front when the row has not placed it itself. In these rows 0 means the import went through, 5
// that something was refused and 4 that no game folder was found. A separate test covers --import
// without a file, which ends with 64.
const std::string Packaged = MODBAY_BINARY_DIR "/assets/addons/";

struct CommandCase {
  const char* label;
  // Called after the launcher folder is made and before the process starts, so a row can also
  // plant packs that count as already installed.
  std::function<std::vector<std::string>(const testsupport::TempDir&)> arguments;
  bool launcherFolder;  // $XDG_DATA_HOME/mcpelauncher exists
  int exitCode;
  // Each piece is looked for on its own: neither the order of the lines nor other text between
  // them matters.
  std::vector<std::string> output;  // pieces the output must hold
  std::vector<std::string> files;   // relative to the temporary folder
};

TEST(ImportCommandTest, ImportsPrintOneLinePerPackAndExitWithTheOutcome) {
  const std::string game = "share/mcpelauncher/games/com.mojang/";
  const std::vector<CommandCase> cases = {
      {"two add-ons",
       [](auto&) { return std::vector<std::string>{Packaged + "03_DragonPets.mcaddon", Packaged + "05_SkyIslands.mcpack"}; },
       true, 0,
       {"imported: Dragon Pets Behaviour 1.0.0 behavior ", "imported: Dragon Pets Resources 1.0.0 resource ",
        "imported: Sky Islands Behaviour 1.0.0 behavior "},
       {game + "behavior_packs/Dragon Pets Behaviour/manifest.json", game + "resource_packs/Dragon Pets Resources/manifest.json",
        game + "behavior_packs/Sky Islands Behaviour/manifest.json"}},
      {"one refused, the other still imported",
       [](auto& temp) {
         // The bad file comes first on purpose: the pack after it must still be imported, while
         // the exit code stays 5 for the whole run.
         return std::vector<std::string>{temp.WriteFile("notes.mcpack", "not a zip").string(), Packaged + "05_SkyIslands.mcpack"};
       },
       true, 5, {"refused: ", "notes.mcpack: not an add-on package (not a zip archive)", "imported: Sky Islands Behaviour"},
       {game + "behavior_packs/Sky Islands Behaviour/manifest.json"}},
      {"a world", [](auto& temp) { return std::vector<std::string>{temp.WriteFile("w.mcworld", "PK").string()}; }, true, 5,
       {"w.mcworld: a world, not an add-on"}, {}},
      {"no game data folder", [](auto&) { return std::vector<std::string>{Packaged + "05_SkyIslands.mcpack"}; }, false, 4,
       {"no game data folder found"}, {}},
      {"the configured game folder",
       [](auto& temp) {
         // --set stands before --import here, so the row spells out both. Without a launcher
         // folder the same package ends with 4 in the row above; the configured folder alone turns
         // that into 0, and it need not exist beforehand.
         return std::vector<std::string>{"--set", "game.dataFolder=" + (temp / "mine/com.mojang").string(), "--import",
                                         Packaged + "05_SkyIslands.mcpack"};
       },
       false, 0, {"imported: Sky Islands Behaviour 1.0.0 behavior "}, {"mine/com.mojang/behavior_packs/Sky Islands Behaviour/pack_icon.png"}},
      // Each --set takes one value: the files may follow it directly.
      {"--set right before the files",
       [](auto& temp) {
         return std::vector<std::string>{"--import", "--set", "game.dataFolder=" + (temp / "mine/com.mojang").string(),
                                         "--set", "import.maxEntries=1000", Packaged + "05_SkyIslands.mcpack"};
       },
       false, 0, {"imported: Sky Islands Behaviour 1.0.0 behavior "}, {"mine/com.mojang/behavior_packs/Sky Islands Behaviour/pack_icon.png"}},
      {"a newer version installed",
       [&game](auto& temp) {
         // The installed pack has another folder and another name than the packaged one, so only
         // the uuid can tie them together. 2.0.0 is above the packaged 1.0.0, which is therefore
         // refused.
         temp.WriteFile(game + "behavior_packs/Mine/manifest.json",
                        R"({"format_version": 2, "header": {"name": "Sky", "uuid": ")" +
                            std::string("81732043-15a7-4ee2-91b9-8cc82f8d8bfd") +
                            R"(", "version": [2, 0, 0]}, "modules": [{"type": "data"}]})");
         return std::vector<std::string>{Packaged + "05_SkyIslands.mcpack"};
       },
       true, 5, {"refused: ", "Sky Islands Behaviour 1.0.0: version 2.0.0 is installed, kept at "}, {game + "behavior_packs/Mine/manifest.json"}},
      {"control characters in a name are escaped",
       [](auto& temp) {
         fixtures::WriteZip(temp / "c.mcpack", {{"manifest.json", fixtures::Manifest("A\\u001b[2J\\nB", fixtures::BehaviorUuid, "data")}});
         return std::vector<std::string>{(temp / "c.mcpack").string()};
       },
       true, 0, {"imported: A\\x1b[2J\\x0aB 1.0.0 behavior "}, {game + "behavior_packs/A[2JB/manifest.json"}},
      {"a uuid of another kind of pack",
       [&game](auto& temp) {
         // A resource pack that already holds the uuid of the add-on's behavior pack. Only that
         // half of the add-on conflicts, so Test Resources is still imported although the run ends
         // with 5.
         temp.WriteFile(game + "resource_packs/Foreign/manifest.json",
                        fixtures::Manifest("Foreign", fixtures::BehaviorUuid, "resources"));
         fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
         return std::vector<std::string>{(temp / "t.mcaddon").string()};
       },
       true, 5, {"refused: ", "Test Behaviour: uuid_conflict: ", "\"Foreign\"", "--force", "imported: Test Resources"},
       {game + "resource_packs/Foreign/manifest.json", game + "resource_packs/Test Resources/manifest.json"}},
      {"forced over it",
       [&game](auto& temp) {
         temp.WriteFile(game + "resource_packs/Foreign/manifest.json",
                        fixtures::Manifest("Foreign", fixtures::BehaviorUuid, "resources"));
         fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
         // The same conflict as in the row above, now with --force: the line begins with
         // "replaced:" instead of "imported:", and the new pack goes to the folder of its own
         // kind, behavior_packs.
         return std::vector<std::string>{"--import", "--force", (temp / "t.mcaddon").string()};
       },
       true, 0, {"replaced: Test Behaviour 1.0.0 behavior "}, {game + "behavior_packs/Test Behaviour/manifest.json"}},
      {"a named pipe as the package",
       [](auto& temp) {
         ::mkfifo((temp / "p.mcpack").c_str(), 0644);
         // Nothing ever writes to this pipe, and a plain open for reading would wait for a writer
         // forever. The program has to look at the kind of file first, or this row would hang.
         return std::vector<std::string>{(temp / "p.mcpack").string()};
       },
       true, 5, {"p.mcpack: not an add-on package (not a regular file)"}, {}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each row: Sky Islands is imported by several of them, and a copy left by an
    // earlier row would change the outcome.
    testsupport::TempDir temp;
    // Only the launcher's own folder is made; games/com.mojang below it is left for the import to
    // create.
    if (c.launcherFolder) std::filesystem::create_directories(temp / "share/mcpelauncher");
    std::vector<std::string> arguments = {hosttest::RealApp()};
    std::vector<std::string> rest = c.arguments(temp);
    // Added only when missing, so that rows testing the order of options keep theirs. A row
    // returning just a file becomes: program, --import, file.
    if (std::find(rest.begin(), rest.end(), "--import") == rest.end()) arguments.push_back("--import");
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    // Both variables point into the temporary folder, which keeps the game data of whoever runs
    // the test out of the search.
    hosttest::ProcessResult result = hosttest::RunProcess(
        arguments, {{"HOME", (temp / "home").string()}, {"XDG_DATA_HOME", (temp / "share").string()}});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    for (const std::string& piece : c.output) EXPECT_NE(result.output.find(piece), std::string::npos) << piece << "\n" << result.output;
    for (const std::string& file : c.files) EXPECT_TRUE(std::filesystem::is_regular_file(temp / file)) << file;
    // A failed search must not create the launcher folder it was looking for.
    if (c.exitCode == 4) {
      EXPECT_FALSE(std::filesystem::exists(temp / "share/mcpelauncher"));
    }
  }
}

TEST(ImportCommandTest, ImportWithoutFilesIsAUsageError) {
  // The bare option is a mistake in the command line itself, so it gets a code apart from the 4
  // and 5 of imports that were tried.
  hosttest::ProcessResult result = hosttest::RunProcess({hosttest::RealApp(), "--import"});
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_NE(result.output.find("--import requires FILE"), std::string::npos) << result.output;
}

}  // namespace

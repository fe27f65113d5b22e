/*
 * Checks how manifest text becomes a PackManifest and then the name and description that are
 * shown. Parse either returns a manifest or throws an ImportError, whose kind and message the
 * tests compare. It normalises uuids and removes colour codes; ResolveTexts runs after it and
 * replaces localisation keys with texts from a language file. Versions compare by their three
 * numbers but keep the text they were read from. The tests share just the string helpers and a
 * constant header, so they can run in any order.
 */
#include "platform/PackManifest.h"

#include <gtest/gtest.h>

#include "platform/ImportError.h"

namespace {

using platform::ImportFailure;
using platform::PackManifest;
using platform::PackType;

// The arguments are pasted in as raw JSON, without quoting or checks. That lets a row give a wrong
// type: 2 becomes a number, while "2" with its quotes becomes a text.
std::string With(const std::string& format, const std::string& header, const std::string& modules) {
  return "{\"format_version\": " + format + ", \"header\": " + header + ", \"modules\": " + modules + "}";
}

// The version is raw JSON as well, an array or a quoted text. The uuid begins with upper-case
// letters, while accepted rows expect it back in lower case.
std::string HeaderWith(const std::string& version) {
  return R"({"name": "Pack", "uuid": "ABCDEF01-2345-4678-9abc-def012345678", "version": )" + version + "}";
}

// Its version matches the default expected text in Case, 1.2.3, so rows using this header need not
// state a version.
const std::string Header = HeaderWith("[1, 2, 3]");

TEST(PackManifestTest, WhatMakesAPackAndWhatIsRefused) {
  struct Case {
    const char* label;
    std::string text;
    const char* refusal;  // nullptr: accepted
    PackType type = PackType::Behavior;
    std::string version = "1.2.3";  // as shown
    // Rows that are refused expect this kind unless they name another, as the world template does.
    ImportFailure failure = ImportFailure::NotAnAddon;
  };
  // Format 1 takes a version as an array but not as text; formats 2 and 3 take text too. A suffix
  // after the three numbers must begin with - or + and not be empty: 1.2.3+build.7 passes,
  // "1.2.3-" and "1.2.3 beta" do not. The last row nests 100000 arrays, which could exhaust the
  // stack of a recursive parser, and must end in an ordinary refusal.
  const std::vector<Case> cases = {
      {"data", With("2", Header, R"([{"type": "data"}])"), nullptr, PackType::Behavior},
      {"data and script", With("2", Header, R"([{"type": "data"}, {"type": "script"}])"), nullptr, PackType::Behavior},
      {"client_data", With("1", Header, R"([{"type": "client_data"}])"), nullptr, PackType::Behavior},
      {"javascript beside data", With("2", Header, R"([{"type": "data"}, {"type": "javascript", "entry": "scripts/main.js"}])"),
       nullptr, PackType::Behavior},
      {"javascript alone", With("2", Header, R"([{"type": "javascript"}])"), nullptr, PackType::Behavior},
      {"resources", With("2", Header, R"([{"type": "resources"}])"), nullptr, PackType::Resource},
      {"skin_pack", With("1", Header, R"([{"type": "skin_pack"}])"), nullptr, PackType::Skin},
      {"comments", "// made by hand\n" + With("2", Header, R"([/* the pack */ {"type": "data"}])"), nullptr},
      {"format 3 with versions as text",
       With("3", HeaderWith("\"1.2.3\""), R"([{"type": "data", "version": "1.0.0"}])"), nullptr},
      {"format 2 with a version as text", With("2", HeaderWith("\"1.2.3\""), R"([{"type": "resources"}])"), nullptr,
       PackType::Resource},
      {"a pre-release", With("3", HeaderWith("\"1.26.0-rc.3\""), R"([{"type": "data"}])"), nullptr, PackType::Behavior,
       "1.26.0-rc.3"},
      {"build metadata", With("3", HeaderWith("\"1.2.3+build.7\""), R"([{"type": "data"}])"), nullptr, PackType::Behavior,
       "1.2.3+build.7"},
      {"format 1 with a version as text", With("1", HeaderWith("\"1.2.3\""), R"([{"type": "data"}])"), "version"},
      {"two parts as text", With("3", HeaderWith("\"1.2\""), R"([{"type": "data"}])"), "version"},
      {"junk after the version", With("3", HeaderWith("\"1.2.3 beta\""), R"([{"type": "data"}])"), "version"},
      {"an empty pre-release", With("3", HeaderWith("\"1.2.3-\""), R"([{"type": "data"}])"), "version"},
      {"format 4", With("4", Header, R"([{"type": "data"}])"), "format_version"},
      {"format as text", With("\"2\"", Header, R"([{"type": "data"}])"), "format_version"},
      {"no header", R"({"format_version": 2, "modules": [{"type": "data"}]})", "no header"},
      {"empty name", With("2", R"({"name": "", "uuid": "abcdef01-2345-4678-9abc-def012345678", "version": [1, 0, 0]})",
                          R"([{"type": "data"}])"),
       "header.name"},
      {"uuid too short", With("2", R"({"name": "P", "uuid": "abcdef01-2345-4678-9abc-def01234567", "version": [1, 0, 0]})",
                              R"([{"type": "data"}])"),
       "uuid"},
      {"uuid without dashes",
       With("2", R"({"name": "P", "uuid": "abcdef0112345467889abcdef012345678", "version": [1, 0, 0]})", R"([{"type": "data"}])"),
       "uuid"},
      {"two numbers", With("2", HeaderWith("[1, 0]"), R"([{"type": "data"}])"), "version"},
      {"negative", With("2", HeaderWith("[1, -1, 0]"), R"([{"type": "data"}])"), "version"},
      {"no modules", With("2", Header, "[]"), "no modules"},
      {"unknown type", With("2", Header, R"([{"type": "resource"}])"), "\"resource\""},
      {"mixed kinds", With("2", Header, R"([{"type": "data"}, {"type": "resources"}])"), "different kinds"},
      {"a world template", With("2", Header, R"([{"type": "world_template"}])"), "world template", PackType::Behavior,
       "", ImportFailure::WorldTemplate},
      {"not JSON", "{\"format_version\": 2", "not JSON"},
      {"an array", "[1, 2]", "not a JSON object"},
      {"nested far too deeply", std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.refusal) {
      PackManifest manifest = PackManifest::Parse(c.text);
      EXPECT_EQ(manifest.type, c.type);
      EXPECT_EQ(manifest.name, "Pack");
      EXPECT_EQ(manifest.uuid, "abcdef01-2345-4678-9abc-def012345678");
      EXPECT_EQ(manifest.version.ToString(), c.version);
      // Equality looks at the numbers alone, so 1.2.3+build.7 equals {1, 2, 3}, though ToString
      // above still gives the suffix. An accepted row with numbers other than 1.2.3 or 1.26.0
      // needs its own case in this expression.
      EXPECT_EQ(manifest.version, (platform::PackVersion{{1, c.version == "1.26.0-rc.3" ? 26 : 2, c.version == "1.26.0-rc.3" ? 0 : 3}}));
      continue;
    }
    try {
      // The result is dropped because a refused row must not get past this call.
      PackManifest::Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const platform::ImportError& error) {
      EXPECT_EQ(error.Failure(), c.failure);
      // The refusal is a fragment of the message, so the wording around it may change, but the
      // field or reason it names must stay.
      EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
    }
  }
}

TEST(PackManifestTest, VersionsCompareNumberByNumberAndKeepTheirText) {
  // Builds a version from numbers, with no text of its own; ToString then joins the numbers with
  // dots.
  auto version = [](long long a, long long b, long long c) { return platform::PackVersion{{a, b, c}}; };
  // Compared as text, 1.10.0 would sort before 1.2.0. Compared as numbers, 2 is less than 10.
  EXPECT_LT(version(1, 2, 0), version(1, 10, 0));
  EXPECT_LT(version(1, 9, 9), version(2, 0, 0));
  EXPECT_EQ(version(1, 0, 0), version(1, 0, 0));
  EXPECT_GT(version(0, 0, 10), version(0, 0, 9));
  // A pre-release counts as its three numbers: the same version as the release.
  EXPECT_EQ(*platform::PackVersion::FromString("1.26.0-rc.3"), version(1, 26, 0));
  // The second number decides, 9 against 10, and the suffix has no part in it.
  EXPECT_LT(*platform::PackVersion::FromString("1.9.0"), *platform::PackVersion::FromString("1.10.0-beta"));
  EXPECT_EQ(platform::PackVersion::FromString("1.26.0-rc.3")->ToString(), "1.26.0-rc.3");
  EXPECT_EQ(version(1, 2, 3).ToString(), "1.2.3");
  // The last part has 16 digits and would still fit in a long long, so it is the digit count that
  // refuses it, not an overflow.
  EXPECT_FALSE(platform::PackVersion::FromString("1.2.3456789012345678"));  // more digits than any version
  EXPECT_FALSE(platform::PackVersion::FromString("v1.2.3"));
}

TEST(PackManifestTest, DependenciesOnPacksAndOnScriptModules) {
  // The list has five items, and three are kept. The object with neither a uuid nor a module_name
  // and the bare 7 are skipped without failing the whole manifest.
  PackManifest manifest = PackManifest::Parse(R"({"format_version": 3,
    "header": {"name": "pack.name", "description": "pack.description", "uuid": "abcdef01-2345-4678-9abc-def012345678",
               "version": "2.0.0"},
    "modules": [{"type": "script", "language": "javascript", "entry": "scripts/main.js", "version": "2.0.0"}],
    "dependencies": [{"uuid": "11111111-2222-4333-8444-AAAAAAAAAAAA", "version": [1, 0, 0]},
                     {"module_name": "@minecraft/server", "version": "1.9.0-beta"},
                     {"module_name": "@minecraft/server-ui", "version": "beta"},
                     {"neither": true}, 7]})");
  ASSERT_EQ(manifest.dependencies.size(), 3u);
  EXPECT_EQ(manifest.dependencies[0].uuid, "11111111-2222-4333-8444-aaaaaaaaaaaa");
  // An array version is turned into text, so dependencies of both kinds hold their version in one
  // form.
  EXPECT_EQ(manifest.dependencies[0].version, "1.0.0");
  EXPECT_EQ(manifest.dependencies[1].moduleName, "@minecraft/server");
  EXPECT_EQ(manifest.dependencies[1].version, "1.9.0-beta");
  // A bare "beta" would be refused as a header version. Dependency versions are kept as text and
  // need not have three numbers.
  EXPECT_EQ(manifest.dependencies[2].version, "beta");
  EXPECT_EQ(manifest.formatVersion, 3);

  // Localisation keys: resolved where the texts have them, kept as written where not.
  EXPECT_EQ(manifest.name, "pack.name");
  // The text starts with a byte order mark, has CRLF line ends and puts a comment after a tab.
  // None of these may end up in a key or a value: the name stops before the tab.
  manifest.ResolveTexts(platform::PackTexts::Parse(
      "\xEF\xBB\xBF## a comment\r\npack.name=\xC5\x81uk paczka skin\xC3\xB3w\t#the name\r\nother=x\r\n"));
  EXPECT_EQ(manifest.name, "\xC5\x81uk paczka skin\xC3\xB3w");
  EXPECT_EQ(manifest.nameAsWritten, "pack.name");
  EXPECT_EQ(manifest.description, "pack.description");
}

// Names and descriptions are shown as the game shows them: its colour and style codes ("§" and the
// character after it) are not text. The name as written keeps them.
TEST(PackManifestTest, ShownTextsLeaveOutColourCodes) {
  // A sign at the very end is dropped alone. In the doubled sign, the first takes the second as
  // its code and leaves "a". The Cyrillic letter is two bytes in UTF-8 and must go whole. The
  // pound sign shares its first byte with the section sign, so matching that byte alone would
  // damage it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u00a7l\u00a7fSample \u00a7r\u00a7b[FP]", "Sample [FP]"},
      {"Plain", "Plain"},
      {"trailing \u00a7", "trailing "},
      {"\u00a7\u00a7a", "a"},
      {"\u00a7\u0436wide code", "wide code"},
      {"50 \u00a3 and \u00a7aback", "50 \u00a3 and back"},
  };
  for (const auto& [written, shown] : cases) EXPECT_EQ(platform::WithoutColourCodes(written), shown) << written;

  PackManifest manifest = PackManifest::Parse(With(
      "2", R"({"name": "\u00a7aGreen \u00a7lPack", "description": "\u00a7rby \u00a7ome", "uuid": "abcdef01-2345-4678-9abc-def012345678", "version": [1, 0, 0]})",
      R"([{"type": "data", "uuid": "abcdef01-2345-4678-9abc-def012345679", "version": [1, 0, 0]}])"));
  EXPECT_EQ(manifest.name, "Green Pack");
  EXPECT_EQ(manifest.description, "by me");
  EXPECT_EQ(manifest.nameAsWritten, "\u00a7aGreen \u00a7lPack");
  // The lookup starts from nameAsWritten, not from name. At this point name is "Green Pack", which
  // is no key in the texts; the key set here is what leads to "Gold Pack". The codes in the text
  // found are removed too.
  manifest.nameAsWritten = "pack.name";
  manifest.ResolveTexts(platform::PackTexts::Parse("pack.name=\u00a76Gold\u00a7r Pack\n"));
  EXPECT_EQ(manifest.name, "Gold Pack");
}

TEST(PackManifestTest, TextFilesForTheInterfaceLanguage) {
  using Files = std::vector<std::string>;
  // English is its own fallback and is listed once, not twice.
  EXPECT_EQ(platform::PackTextFiles("en"), (Files{"texts/en_US.lang"}));
  // The order matters: the file for the language comes first and en_US follows as the fallback. A
  // bare language gets a region, es becoming es_ES.
  EXPECT_EQ(platform::PackTextFiles("es"), (Files{"texts/es_ES.lang", "texts/en_US.lang"}));
  // A region already given is kept, with the dash changed to the underscore used in the file
  // names.
  EXPECT_EQ(platform::PackTextFiles("pt-BR"), (Files{"texts/pt_BR.lang", "texts/en_US.lang"}));
  EXPECT_EQ(platform::PackTextFiles("ru"), (Files{"texts/ru_RU.lang", "texts/en_US.lang"}));
}

}  // namespace

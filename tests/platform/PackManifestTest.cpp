/*
 * Feeds manifest texts to PackManifest::Parse and checks what comes back: a pack type with
 * normalised fields, or an ImportError that says why the text was refused. A small builder joins
 * JSON fragments, so each row differs from a valid manifest in little more than the part it tests.
 * One loop handles both outcomes, choosing by whether the row names a refusal. A second test
 * covers the ordering of versions.
 */
#include "platform/PackManifest.h"

#include <gtest/gtest.h>

#include "platform/ImportError.h"

namespace {

using platform::PackManifest;
using platform::PackType;

// The arguments are pasted in as raw JSON, so a caller can pass the number 2 or, with its own
// quotes, the text "2", and can put comments inside the modules array.
std::string With(const std::string& format, const std::string& header, const std::string& modules) {
  return "{\"format_version\": " + format + ", \"header\": " + header + ", \"modules\": " + modules + "}";
}

// Part of the uuid is in upper case on purpose: accepted rows expect it back in lower case. They
// also expect this name and version 1.2.3, so a row that should be accepted has to use this
// header.
const std::string Header = R"({"name": "Pack", "uuid": "ABCDEF01-2345-4678-9abc-def012345678", "version": [1, 2, 3]})";

TEST(PackManifestTest, WhatMakesAPackAndWhatIsRefused) {
  struct Case {
    const char* label;
    std::string text;
    // Otherwise a piece of text the error message must contain, not the whole message.
    const char* refusal;  // nullptr: accepted
    // Compared only for accepted rows; refused rows leave the default.
    PackType type = PackType::Behavior;
  };
  const std::vector<Case> cases = {
      {"data", With("2", Header, R"([{"type": "data"}])"), nullptr, PackType::Behavior},
      {"data and script", With("2", Header, R"([{"type": "data"}, {"type": "script"}])"), nullptr, PackType::Behavior},
      {"client_data", With("1", Header, R"([{"type": "client_data"}])"), nullptr, PackType::Behavior},
      {"resources", With("2", Header, R"([{"type": "resources"}])"), nullptr, PackType::Resource},
      {"skin_pack", With("1", Header, R"([{"type": "skin_pack"}])"), nullptr, PackType::Skin},
      {"comments", "// made by hand\n" + With("2", Header, R"([/* the pack */ {"type": "data"}])"), nullptr},
      {"format 3", With("3", Header, R"([{"type": "data"}])"), "format_version"},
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
      {"two numbers", With("2", R"({"name": "P", "uuid": "abcdef01-2345-4678-9abc-def012345678", "version": [1, 0]})",
                           R"([{"type": "data"}])"),
       "version"},
      {"negative", With("2", R"({"name": "P", "uuid": "abcdef01-2345-4678-9abc-def012345678", "version": [1, -1, 0]})",
                        R"([{"type": "data"}])"),
       "version"},
      {"no modules", With("2", Header, "[]"), "no modules"},
      {"unknown type", With("2", Header, R"([{"type": "javascript"}])"), "\"javascript\""},
      {"mixed kinds", With("2", Header, R"([{"type": "data"}, {"type": "resources"}])"), "different kinds"},
      {"not JSON", "{\"format_version\": 2", "not JSON"},
      {"an array", "[1, 2]", "not a JSON object"},
  };
  for (const Case& c : cases) {
    // Adds the row's label to any failure below, since the checks themselves don't say which row
    // is running.
    SCOPED_TRACE(c.label);
    if (!c.refusal) {
      PackManifest manifest = PackManifest::Parse(c.text);
      EXPECT_EQ(manifest.type, c.type);
      EXPECT_EQ(manifest.name, "Pack");
      EXPECT_EQ(manifest.uuid, "abcdef01-2345-4678-9abc-def012345678");
      EXPECT_EQ(manifest.version.ToString(), "1.2.3");
      continue;
    }
    try {
      PackManifest::Parse(c.text);
      // Reached only when Parse returns; this records the failure without throwing, so the
      // remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const platform::ImportError& error) {
      EXPECT_EQ(error.Failure(), platform::ImportFailure::NotAnAddon);
      // The failure kind is the same for every refused row, so the message is what shows that the
      // text was refused for the intended reason.
      EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
    }
  }
}

TEST(PackManifestTest, VersionsCompareNumberByNumber) {
  auto version = [](long long a, long long b, long long c) { return platform::PackVersion{{a, b, c}}; };
  // Compared as text, "10" would sort before "2"; as numbers, 2 < 10 decides at the second place.
  EXPECT_LT(version(1, 2, 0), version(1, 10, 0));
  // The first number decides alone, however large the later ones are.
  EXPECT_LT(version(1, 9, 9), version(2, 0, 0));
  EXPECT_EQ(version(1, 0, 0), version(1, 0, 0));
  EXPECT_GT(version(0, 0, 10), version(0, 0, 9));
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BoundedFile.h"
#include "engine/JsonEvents.h"
#include "engine/StringTable.h"
#include "support/TempDir.h"

namespace {

// Every event as a line, strings with their bytes, so that two readings can be compared whole.
class Recorder final : public engine::JsonEvents {
 public:
  void Scalar() override { log += "scalar\n"; }
  void String(std::string_view value) override { log += "string " + std::string(value) + "\n"; }
  void Key(std::string_view value) override { log += "key " + std::string(value) + "\n"; }
  void Open(bool object, int depth) override { log += (object ? "{" : "[") + std::to_string(depth) + "\n"; }
  void Close(int depth) override { log += "close " + std::to_string(depth) + "\n"; }
  std::string log;
};

std::string Read(const std::filesystem::path& file, std::size_t wholeLimit, int maxDepth = 8) {
  Recorder recorder;
  engine::JsonEventsResult result = engine::ReadJsonFileEvents(file, 1 << 20, recorder, maxDepth, wholeLimit);
  return recorder.log + (result.complete ? "complete" : "") + (result.tooDeep ? "too deep" : "") + result.error;
}

// Whole or in pieces, and without or with checking each string (text that is UTF-8 throughout or
// not), a file gives the same events and the same error at the same byte.
TEST(JsonEvents, ReadingWholeOrInPiecesGivesTheSameEventsAndErrors) {
  const std::string longText(70000, 'a');  // across the piece reader's 64 KiB window
  const std::vector<std::string> texts = {
      R"({"a": [1, "x", {"b": null}], "c": "d"})",
      R"({"a": "caf\u00e9 \u0000 end", "é": "ж€😀"})",
      "[\"" + longText + "ж\", \"" + longText + "\"]",
      "[\"" + std::string(65535, 'b') + "ж\"]",  // a two-byte character across the window's edge
      "[\"bad \xC3\x28 string\"]",                // not UTF-8 inside a string
      "[\"overlong \xC0\xAF\"]",
      "[\"surrogate \xED\xA0\x80\"]",
      "[1, \xFF]",                                // not UTF-8 outside a string
      "[\"x\"] \xE2\x82",
      std::string("[\"raw\0nul\"]", 11),
      std::string("{}\0 trailing", 12),
      R"({"a": [1, 2}, "b": 3})",
      R"({"a": "unterminated)",
      R"([[[[[[[[[[1]]]]]]]]]])",  // deeper than 8
      "",
      "  [] x",
  };
  testsupport::TempDir temp;
  for (const std::string& text : texts) {
    std::filesystem::path file = temp.WriteFile("events.json", text);
    const std::string whole = Read(file, engine::WholeJsonReadLimit);
    EXPECT_EQ(whole, Read(file, 0)) << text.substr(0, 60);
  }
  // Spot checks that the readings say what they should.
  EXPECT_NE(Read(temp.WriteFile("a.json", "[\"bad \xC3\x28\"]"), engine::WholeJsonReadLimit).find("Invalid encoding in string"),
            std::string::npos);
  EXPECT_NE(Read(temp.WriteFile("b.json", R"({"a": "caf\u00e9"})"), engine::WholeJsonReadLimit).find("key a\nstring café\nclose 0\ncomplete"),
            std::string::npos);
}

TEST(JsonEvents, AFileOverItsCapIsRefusedWhicheverWayItIsRead) {
  testsupport::TempDir temp;
  std::filesystem::path file = temp.WriteFile("big.json", "[\"" + std::string(2000, 'x') + "\"]");
  for (std::size_t wholeLimit : {std::size_t{0}, engine::WholeJsonReadLimit}) {
    Recorder recorder;
    EXPECT_THROW(engine::ReadJsonFileEvents(file, 1000, recorder, 8, wholeLimit), engine::FileReadError);
  }
}

TEST(JsonEvents, Utf8IsCheckedAsRfc3629HasIt) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii, long enough for the eight-byte steps", true},
      {"\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF", true},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
      {std::string("nul \0 inside", 12), true},
      {"\x80", false},              // a continuation byte first
      {"\xC0\x80", false},          // overlong
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xC3", false},  // cut short
      {"abcdefgh\xE2\x82", false},
      {"\xE2\x28\xA1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(StringTable, SetsReplacesAndFindsAnyBytes) {
  engine::StringTable table;
  EXPECT_FALSE(table.Find("a"));
  table.Set("a", "first");
  table.Set("", "empty key");
  table.Set(std::string_view("n\0l", 3), std::string_view("t\0xt", 4));
  table.Set("b", "");
  EXPECT_EQ(table.Size(), 4u);
  EXPECT_EQ(*table.Find("a"), "first");
  EXPECT_EQ(*table.Find(""), "empty key");
  EXPECT_EQ(*table.Find(std::string_view("n\0l", 3)), std::string_view("t\0xt", 4));
  EXPECT_EQ(*table.Find("b"), "");
  EXPECT_FALSE(table.Find("n"));
  // Shorter, then longer than the text it replaces.
  table.Set("a", "1st");
  EXPECT_EQ(*table.Find("a"), "1st");
  table.Set("a", "a much longer first text");
  EXPECT_EQ(*table.Find("a"), "a much longer first text");
  EXPECT_EQ(table.Size(), 4u);
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_FALSE(table.Find("a"));
}

TEST(StringTable, HoldsAHundredThousandEntriesAndTheirKeys) {
  engine::StringTable table;
  const std::string big(100000, 'z');  // larger than a block
  for (int i = 0; i < 100000; ++i) table.Set("versions_" + std::to_string(i), i == 500 ? big : std::to_string(i * 7));
  ASSERT_EQ(table.Size(), 100000u);
  for (int i = 0; i < 100000; i += 997) {
    EXPECT_EQ(*table.Find("versions_" + std::to_string(i)), i == 500 ? big : std::to_string(i * 7)) << i;
  }
  EXPECT_EQ(*table.Find("versions_500"), big);
  EXPECT_FALSE(table.Find("versions_100000"));
  std::vector<std::string_view> keys = table.Keys();
  EXPECT_EQ(keys.size(), 100000u);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace

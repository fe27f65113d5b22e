#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RichText.h"

namespace {

using engine::Color;
using engine::Rect;

// What one parsed run must look like. link is an index into the parsed links, or -1 outside a
// link.
struct Run {
  std::string text;
  float size;
  Color color;
  bool bold;
  int link;
};

struct RichCase {
  const char* name;
  std::string text;
  std::vector<Run> runs;
  std::vector<std::string> linkIds;
};

const Color base = Color::Black();
const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};

class RichTextParsing : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParsing, SplitsStyledRunsAndLinks) {
  const RichCase& c = GetParam();
  // The style that holds outside any tag: size 20, black, not bold, no link. Tags change only what
  // they name.
  engine::RichTextParse parse = engine::ParseRichText(c.text, {20, base, false, -1});
  ASSERT_EQ(parse.runs.size(), c.runs.size());
  for (std::size_t i = 0; i < c.runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parse.runs[i].text, c.runs[i].text);
    EXPECT_FLOAT_EQ(parse.runs[i].style.fontSize, c.runs[i].size);
    EXPECT_EQ(parse.runs[i].style.color, c.runs[i].color);
    EXPECT_EQ(parse.runs[i].style.bold, c.runs[i].bold);
    EXPECT_EQ(parse.runs[i].style.link, c.runs[i].link);
  }
  ASSERT_EQ(parse.links.size(), c.linkIds.size());
  for (std::size_t i = 0; i < c.linkIds.size(); ++i) EXPECT_EQ(parse.links[i].id, c.linkIds[i]);
}

// Text that cannot be taken as a tag stays in the run as it is: <i>, an unknown colour name, a
// close without an open, a bracket never closed. Styles nest: in NestedSizeInColour "b" takes size
// 30 and keeps the red around it. Links are numbered in order of appearance, so "one" carries 0
// and "two" carries 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParsing,
    ::testing::Values(
        RichCase{"Plain", "plain text", {{"plain text", 20, base, false, -1}}, {}},
        RichCase{"Bold", "a <b>b</b> c", {{"a ", 20, base, false, -1}, {"b", 20, base, true, -1}, {" c", 20, base, false, -1}}, {}},
        RichCase{"ColourHexAndName", "<color=#FF0000>r</color><color=\"#00FF00FF\">g</color>",
                 {{"r", 20, red, false, -1}, {"g", 20, green, false, -1}}, {}},
        RichCase{"NestedSizeInColour", "<color=red>a<size=30>b</size></color>",
                 {{"a", 20, red, false, -1}, {"b", 30, red, false, -1}}, {}},
        RichCase{"Links", "x <link=\"https://a\">one</link> <link=id2><b>two</b></link>",
                 {{"x ", 20, base, false, -1}, {"one", 20, base, false, 0}, {" ", 20, base, false, -1}, {"two", 20, base, true, 1}},
                 {"https://a", "id2"}},
        RichCase{"UnknownTagsStay", "<i>a</i> <color=nope>b", {{"<i>a</i> <color=nope>b", 20, base, false, -1}}, {}},
        RichCase{"UnmatchedCloseStays", "a</b>", {{"a</b>", 20, base, false, -1}}, {}},
        RichCase{"UnclosedBracketStays", "a <b", {{"a <b", 20, base, false, -1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Label, WordWrapBreaksAtSpacesAndLongWords) {
  // The space at which a line breaks adds no width: "aaaa bbbb" is nine characters, 90, and the
  // space before "cccc" is dropped. Thirteen characters in a width of 50 give 5, 5 and 3.
  const struct {
    const char* text;
    float width;
    std::vector<float> lineWidths;
  } cases[] = {
      {"aaaa bbbb cccc", 100, {90, 40}},     // "aaaa bbbb" = 90, "cccc" wraps
      {"aaaa bbbb cccc", 140, {140}},        // all fits exactly
      {"aaaaaaaaaaaaa", 50, {50, 50, 30}},   // a word wider than the line breaks by characters
      {"a\n\nb", 100, {10, 0, 10}},          // explicit breaks keep empty lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uitest::UiTestScene scene;
    auto& label = scene.Box(*scene.canvasObject, "Text", {0, 0, c.width, 300}).AddComponent<engine::Label>();
    label.SetFontSize(20);
    label.SetText(c.text);
    std::vector<float> widths;
    for (const auto& line : label.Layout().lines) widths.push_back(line.width);
    EXPECT_EQ(widths, c.lineWidths);
    // An empty line counts too: the last case has three lines and is 75 high.
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 25.0f * static_cast<float>(c.lineWidths.size()));
  }
}

TEST(Label, BestFitTakesTheLargestSizeThatFitsWithoutSplittingAWord) {
  // Fixed metrics: a character is half the size wide, a line 1.25 x the size high.
  const struct {
    const char* name;
    std::string text;
    engine::Vec2 rect;
    int minSize;
    float expectedSize;
    std::vector<std::string> lines;
    bool brokenWords;
  } cases[] = {
      {"fits at its own size", "ab cd", {200, 100}, 10, 40, {"ab cd"}, false},
      {"too wide shrinks on one line", "abcdefghij", {100, 100}, 10, 20, {"abcdefghij"}, false},
      {"wraps at a space before it shrinks", "abcd efgh", {100, 100}, 10, 40, {"abcd", "efgh"}, false},
      {"a long word shrinks instead of breaking", "ab abcdefgh", {100, 60}, 10, 24, {"ab", "abcdefgh"}, false},
      {"too tall shrinks", "ab cd ef", {60, 60}, 10, 24, {"ab cd", "ef"}, false},
      {"never below the minimum, breaking only there", "abcdefghijklmnopqrst", {100, 100}, 15, 15,
       {"abcdefghijklm", "nopqrst"}, true},
      {"rich sizes scale alike", "a<size=80>b</size>", {60, 40}, 10, 16, {"ab"}, false},  // b's line: 2.5 x 16
  };
  // In "a long word shrinks", eight characters in 100 would allow size 25, but two lines would
  // then be 62.5 high; at 24 they are 60 and the word is 96 wide. At the minimum of 15 a character
  // is 7.5 wide, so 13 of them fit in 100 and the word is split.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uitest::UiTestScene scene;
    auto& label = scene.Box(*scene.canvasObject, "Text", {0, 0, c.rect.x, c.rect.y}).AddComponent<engine::Label>();
    label.SetFontSize(40);
    label.SetBestFit(true);
    label.SetMinFontSize(c.minSize);
    label.SetText(c.text);
    const engine::TextLayout& layout = label.Layout();
    EXPECT_FLOAT_EQ(layout.fontSize, c.expectedSize);
    EXPECT_EQ(layout.brokenWords, c.brokenWords);
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) {
      std::string text;
      for (const auto& run : line.runs) text += run.text;
      lines.push_back(text);
    }
    EXPECT_EQ(lines, c.lines);
    if (!c.brokenWords) {
      EXPECT_LE(layout.size.x, c.rect.x);
      EXPECT_LE(layout.size.y, c.rect.y);
    }
  }
}

TEST(Label, WithoutBestFitALongWordIsReportedAsBroken) {
  uitest::UiTestScene scene;
  auto& label = scene.Box(*scene.canvasObject, "Text", {0, 0, 100, 300}).AddComponent<engine::Label>();
  label.SetFontSize(20);
  label.SetText("ab cd");
  EXPECT_FALSE(label.Layout().brokenWords);
  EXPECT_FLOAT_EQ(label.Layout().fontSize, 20);
  // Fifteen characters need 150 in a width of 100. The flag is worked out anew for the new text.
  label.SetText("abcdefghijklmno");
  EXPECT_TRUE(label.Layout().brokenWords);
}

TEST(Label, AlignmentPlacesRunsAndLinksAreHitWhereTheyAreDrawn) {
  uitest::UiTestScene scene;
  engine::SceneObject& object = scene.Box(*scene.canvasObject, "Text", {100, 100, 200, 100});
  auto& label = object.AddComponent<engine::Label>();
  label.SetFontSize(20);
  label.SetText("ab <link=\"x\">cd</link>");
  // "ab cd" is 50 by 25 in a box of 200 by 100, and "cd" starts 30 into it. Centred, the line
  // starts at (200 - 50) / 2 = 75, which puts the link at 105, and its bottom is at (100 - 25) / 2
  // = 37.5.
  const struct {
    engine::TextAnchor alignment;
    Rect linkRect;  // relative to the label's bottom-left corner
  } cases[] = {
      {engine::TextAnchor::UpperLeft, {30, 75, 20, 25}},
      {engine::TextAnchor::MiddleCenter, {105, 37.5f, 20, 25}},
      {engine::TextAnchor::LowerRight, {180, 0, 20, 25}},
  };
  for (const auto& c : cases) {
    label.SetAlignment(c.alignment);
    const auto& runs = label.Layout().lines.at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].rect, c.linkRect);
    // The label's corner is at (100, 100). The second point, 15 to the left of the link, lies on
    // "ab" and hits no link.
    engine::Vec2 inside{100 + c.linkRect.x + 5, 100 + c.linkRect.y + 5};
    EXPECT_EQ(label.FindIntersectingLink(inside), 0);
    EXPECT_EQ(label.FindIntersectingLink({100 + c.linkRect.x - 15, inside.y}), -1);
  }
  EXPECT_EQ(label.Links().at(0).text, "cd");
}

TEST(LocalizedText, FollowsTheSelectedLocaleWhileEnabled) {
  uitest::UiTestScene scene;
  engine::Localization& locales = scene.loop.Locales();
  engine::Locale& en = locales.AddLocale("en", "English");
  engine::Locale& pt = locales.AddLocale("pt", "Português");
  locales.SetDefaultLocale(&en);
  locales.SelectLocale(&en);
  locales.SetEntry("en", "Translations", "title", "Mods");
  locales.SetEntry("pt", "Translations", "title", "Complementos");
  engine::SceneObject& object = scene.Box(*scene.canvasObject, "Title", {0, 0, 100, 100});
  auto& label = object.AddComponent<engine::Label>();
  auto& text = object.AddComponent<engine::LocalizedText>();
  // SetKey writes the text at once and names no table; the entries are found in "Translations" all
  // the same.
  text.SetKey("title");
  EXPECT_EQ(label.Text(), "Mods");
  locales.SelectLocale(&pt);
  EXPECT_EQ(label.Text(), "Complementos");
  // While inactive the text does not follow a change of locale, so the old words stay until it is
  // enabled.
  object.SetActive(false);
  locales.SelectLocale(&en);
  EXPECT_EQ(label.Text(), "Complementos");
  object.SetActive(true);  // refreshed when enabled again
  EXPECT_EQ(label.Text(), "Mods");
  text.SetKey("missing");
  EXPECT_EQ(label.Text(), "missing");  // the project-wide fallback: the key itself
}

}  // namespace

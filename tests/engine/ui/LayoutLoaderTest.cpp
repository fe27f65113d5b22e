/*
 * Checks how LayoutLoader turns JSON files into scene objects, or refuses them with a LayoutError.
 * The tests write files into a temporary folder, load main.json into a scene and look at what was
 * built: the tree dump, the fields of a Probe component and the effect of its listeners. Probe
 * counts its creation steps, and that count shows that a rejected layout starts nothing. The order
 * matters throughout: fields are set, then validators run, and only then do components start. Two
 * tables cover broken layouts and unusable files, and the last test covers sprites.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/HostileFiles.h"
#include "support/TempDir.h"
#include "UiTestScene.h"
#include "engine/BoundedFile.h"
#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/TreeDump.h"
#include "engine/ui/UiComponents.h"

namespace {

enum class Mode { Off, On };

// A component with one field of each kind layouts use; counts its creation steps.
class Probe : public engine::Component {
 public:
  // Shared by every Probe in the process, so the fixture's constructor sets it back to 0 for each
  // test.
  static inline int created = 0;
  int count = 0;
  float ratio = 0;
  std::string title;
  Mode mode = Mode::Off;
  engine::Button* button = nullptr;
  engine::SceneObject* panel = nullptr;
  std::vector<engine::Label*> labels;
  engine::Signal<> onPing;
  int pings = 0;
  // Stays -1 until OnCreate has run, then holds the count of that moment; equality with the
  // layout's value proves that fields are set first.
  int countAtCreate = -1;

  // Ties the names used in JSON to the members. The member's type decides what a value may be: a
  // pointer or a list of pointers is written as a path, and the enum takes one of the names
  // listed. Ping is declared here as well, which lets a listener name it and lets the error for an
  // unknown method list it. A name left out here is refused as an unknown field.
  void VisitFields(engine::FieldVisitor& visitor) override {
    visitor.Field("count", count);
    visitor.Field("ratio", ratio);
    visitor.Field("title", title);
    visitor.Field("mode", mode, {"Off", "On"});
    visitor.Field("button", button);
    visitor.Field("panel", panel);
    visitor.Field("labels", labels);
    visitor.Event("onPing", onPing);
    visitor.Method("Ping");
  }
  // Runs what VisitFields declared by name; false means that no such method exists, so a new
  // method has to be added in both places.
  bool InvokeMethod(std::string_view method) override {
    if (method != "Ping") return false;
    ++pings;
    return true;
  }

 protected:
  void OnCreate() override {
    ++created;
    countAtCreate = count;
  }
};

class LayoutLoaderTest : public ::testing::Test {
 protected:
  // The loader is built on the registry before the types are registered and still knows them
  // later. Registration has to be done before the first Load, since a layout with an unknown type
  // is refused.
  LayoutLoaderTest() : loader(registry) {
    engine::RegisterUiComponents(registry);
    registry.Register<Probe>("Probe");
    loader.SetBaseFolder(folder.Path());
    Probe::created = 0;
  }

  // Gives back the objects at the top of the layout, not those below: 256 nested ones come back as
  // one.
  std::vector<engine::SceneObject*> Load(const std::string& file = "main.json") {
    return loader.Load(file, scene.loop.GetScene(), container);
  }

  testsupport::TempDir folder;
  // Members are built from the top down, so the registry is there before the loader that needs it.
  // They are destroyed in reverse, so the scene goes first, while the loader and the container
  // still exist.
  engine::ComponentRegistry registry;
  engine::LayoutLoader loader;
  engine::Container container;
  uitest::UiTestScene scene;
};

TEST_F(LayoutLoaderTest, BuildsTemplatesIncludesReferencesAndListeners) {
  // Item shows the forms a placeholder takes. "${id}" alone keeps the type, so count receives an
  // integer; within other text it is written into the string, and "${id+1}" adds first: id 1 and
  // title Pets give "#2 Pets". A title not given falls back to "untitled". The paths are relative
  // here: "./Button" is a child of the object, and ".." from the button is the item.
  folder.WriteFile("main.json", R"({
    "templates": {
      "Item": {"params": {"id": null, "title": "untitled"}, "object": {
        "name": "Item${id}", "rect": {"sizeDelta": [200, 100]},
        "components": [{"type": "Probe", "count": "${id}", "title": "#${id+1} ${title}", "button": "./Button"}],
        "children": [{"name": "Button", "components": [{"type": "Image"}, {"type": "Button",
                      "onClick": [{"target": "..", "method": "Ping"}]}]}]
      }}
    },
    "objects": [
      {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"include": "screens/list.json"},
        {"name": "Hidden", "active": false, "rect": {"anchors": "stretch", "offsetMin": [10, 20], "offsetMax": [-10, -20]}}
      ]}
    ]
  })");
  // This file uses Item although main.json declares it, and refers to "Ui/Hidden", which main.json
  // lists after the include. References can therefore only be resolved once the whole tree is
  // there. "Ui/Hidden" is a path from the top, though it is written in an included file.
  folder.WriteFile("screens/list.json", R"({
    "objects": [
      {"name": "List", "rect": {"anchors": "topLeft", "pivot": [0, 1], "sizeDelta": [400, 300]},
       "components": [{"type": "Probe", "panel": "Ui/Hidden", "labels": ["Ui/List/Caption"], "mode": "On",
                       "ratio": 0.5}],
       "children": [
         {"name": "Caption", "components": [{"type": "Label", "text": "Mods", "color": "#FF0000"}]},
         {"template": "Item", "forEach": "mods"},
         {"template": "Item", "with": {"id": 9}}
       ]}
    ]
  })");
  // The first entry carries an "extra" that Item does not declare. Entries of a data array may
  // have such keys, whereas an unknown name under "with" is an error.
  loader.SetData("mods", nlohmann::json::array({{{"id", 0}, {"title", "Boats"}, {"extra", 1}}, {{"id", 1}, {"title", "Pets"}}}));
  Load();

  engine::SceneObject* list = scene.loop.GetScene().Find("Ui/List");
  ASSERT_NE(list, nullptr);
  auto* probe = list->GetComponent<Probe>();
  EXPECT_EQ(probe->panel, scene.loop.GetScene().Find("Ui/Hidden"));
  ASSERT_EQ(probe->labels.size(), 1u);
  EXPECT_EQ(probe->labels[0]->Text(), "Mods");
  EXPECT_EQ(probe->labels[0]->GetColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(probe->mode, Mode::On);
  EXPECT_FLOAT_EQ(probe->ratio, 0.5f);

  auto* item1 = scene.loop.GetScene().Find("Ui/List/Item1")->GetComponent<Probe>();
  EXPECT_EQ(item1->count, 1);
  EXPECT_EQ(item1->countAtCreate, 1);  // fields are in place before creation steps
  EXPECT_EQ(item1->title, "#2 Pets");
  EXPECT_EQ(scene.loop.GetScene().Find("Ui/List/Item9")->GetComponent<Probe>()->title, "#10 untitled");
  ASSERT_NE(item1->button, nullptr);
  item1->button->Click();
  EXPECT_EQ(item1->pings, 1);
  EXPECT_EQ(Probe::created, 4);

  // Rectangles are in canvas units from the lower left. List hangs from the top left, so its y is
  // 1920 - 300 = 1620. Item0 has no position of its own and is centred in List: x is 200 - 100 =
  // 100, y is 1620 + 150 - 50 = 1720. The items lie on top of each other because nothing lays them
  // out.
  scene.loop.Tick();
  EXPECT_EQ(engine::DumpTree(*scene.loop.GetScene().Find("Ui")),
            "Ui [RectTransform, Canvas] rect=(0, 0, 1080, 1920)\n"
            "  List [RectTransform, Probe] rect=(0, 1620, 400, 300)\n"
            "    Caption [RectTransform, Label] rect=(150, 1720, 100, 100)\n"
            "    Item0 [RectTransform, Probe] rect=(100, 1720, 200, 100)\n"
            "      Button [RectTransform, Image, Button] rect=(150, 1720, 100, 100)\n"
            "    Item1 [RectTransform, Probe] rect=(100, 1720, 200, 100)\n"
            "      Button [RectTransform, Image, Button] rect=(150, 1720, 100, 100)\n"
            "    Item9 [RectTransform, Probe] rect=(100, 1720, 200, 100)\n"
            "      Button [RectTransform, Image, Button] rect=(150, 1720, 100, 100)\n"
            "  Hidden (inactive) [RectTransform] rect=(10, 20, 1060, 1880)\n");
}

TEST_F(LayoutLoaderTest, TemplatesBuildCopiesAtRunTime) {
  folder.WriteFile("main.json", R"({
    "templates": {"Floating": {"params": ["text"], "object": {"name": "Floating",
      "components": [{"type": "Label", "text": "${text}"}, {"type": "Probe", "count": 3}]}}},
    "objects": [{"name": "Ui", "components": [{"type": "Canvas"}]}]
  })");
  Load();
  // A template stays available after loading. Copies made from it follow the same order as a load:
  // the fields are filled before OnCreate, so countAtCreate is 3.
  auto floating = loader.Template("Floating");
  ASSERT_NE(floating, nullptr);
  engine::SceneObject& copy = floating->Instantiate(*scene.loop.GetScene().Find("Ui"), {{"text", "+5"}});
  EXPECT_EQ(copy.GetComponent<engine::Label>()->Text(), "+5");
  EXPECT_EQ(copy.GetComponent<Probe>()->countAtCreate, 3);
  EXPECT_TRUE(copy.ActiveInHierarchy());
  // The misspelt name must be refused, while asking for a template that does not exist merely
  // gives null.
  EXPECT_THROW(floating->Instantiate(copy, {{"txet", "x"}}), engine::LayoutError);
  EXPECT_EQ(loader.Template("Nope"), nullptr);
}

TEST_F(LayoutLoaderTest, TemplateUsesOverrideTheNameAndActiveFlagOfTheCopy) {
  // "Wrapped" is itself a use of "Plain": overrides reach the copy either way.
  folder.WriteFile("main.json", R"({
    "templates": {
      "Plain": {"params": ["id"], "object": {"name": "Plain${id}", "active": true,
                                             "components": [{"type": "Probe", "count": "${id}"}]}},
      "Wrapped": {"params": ["id"], "object": {"template": "Plain", "with": {"id": "${id+10}"}}},
      "Frame": {"params": ["inner", "extra"], "object": {"name": "Frame", "children": [
        {"name": "Body", "children": "${inner}"}, "${extra}",
        {"name": "Rows", "children": {"forEach": [{"n": 1}, {"n": 2}], "item": {"name": "Row${n}"}}}]}}
    },
    "objects": [{"name": "Ui", "children": [
      {"template": "Plain", "with": {"id": 1}},
      {"template": "Plain", "with": {"id": 2}, "name": "Renamed", "active": false},
      {"template": "Wrapped", "with": {"id": 3}},
      {"template": "Wrapped", "with": {"id": 4}, "name": "Outer", "active": false},
      {"template": "Frame", "with": {"inner": [{"name": "A"}, {"name": "B"}], "extra": {"name": "Extra", "active": false}}}
    ]}]
  })");
  Load();
  // Wrapped passes id + 10 on to Plain, so id 3 becomes Plain13 with count 13. A name given at the
  // use replaces the template's whole name, while the parameters still count: "Outer" has count
  // 14. The "active": true in Plain yields to the false given outside.
  const struct {
    const char* path;
    bool active;
    int count;
  } cases[] = {{"Ui/Plain1", true, 1}, {"Ui/Renamed", false, 2}, {"Ui/Plain13", true, 13}, {"Ui/Outer", false, 14}};
  for (const auto& c : cases) {
    engine::SceneObject* object = scene.loop.GetScene().Find(c.path);
    ASSERT_NE(object, nullptr) << c.path;
    EXPECT_EQ(object->ActiveSelf(), c.active) << c.path;
    EXPECT_EQ(object->GetComponent<Probe>()->count, c.count) << c.path;
  }
  // Parameters may stand for a whole child list or a whole child; a value list makes the list.
  EXPECT_EQ(engine::DumpTree(*scene.loop.GetScene().Find("Ui/Frame"), {.rects = false}),
            "Frame []\n  Body []\n    A []\n    B []\n  Extra (inactive) []\n  Rows []\n    Row1 []\n    Row2 []\n");
  EXPECT_EQ(scene.loop.GetScene().Find("Ui")->Children().size(), 5u);
}

TEST_F(LayoutLoaderTest, ValueListsGiveAFieldOneItemPerDataEntry) {
  folder.WriteFile("main.json", R"({
    "templates": {"Picked": {"params": ["order"], "object": {"name": "Picked",
      "components": [{"type": "Probe", "labels": {"forEach": "${order}", "item": "Ui/Caption${value}"}}]}}},
    "objects": [{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "Caption0", "components": [{"type": "Label", "text": "zero"}]},
      {"name": "Caption1", "components": [{"type": "Label", "text": "one"}]},
      {"name": "Caption2", "components": [{"type": "Label", "text": "two"}]},
      {"name": "All", "components": [{"type": "Probe", "labels": {"forEach": "mods", "item": "Ui/Caption${index}"}}]},
      {"name": "ByKey", "components": [{"type": "Probe", "labels": {"forEach": [{"n": 1}, {"n": 1}], "item": "Ui/Caption${n}"}}]},
      {"template": "Picked", "with": {"order": [2, 0]}}
    ]}]
  })");
  // The ids 7 to 9 match no caption; "${index}" is the position in the array, which gives Caption0
  // to Caption2.
  loader.SetData("mods", nlohmann::json::array({{{"id", 7}}, {{"id", 8}}, {{"id", 9}}}));
  Load();
  auto texts = [this](const char* path) {
    std::vector<std::string> out;
    for (engine::Label* label : scene.loop.GetScene().Find(path)->GetComponent<Probe>()->labels) out.push_back(label->Text());
    return out;
  };
  EXPECT_EQ(texts("Ui/All"), (std::vector<std::string>{"zero", "one", "two"}));
  // Both entries hold n = 1, and the list keeps both: the same label stands in it twice. In Picked
  // the plain numbers are reached through "${value}", and their order 2, 0 is kept.
  EXPECT_EQ(texts("Ui/ByKey"), (std::vector<std::string>{"one", "one"}));
  EXPECT_EQ(texts("Ui/Picked"), (std::vector<std::string>{"two", "zero"}));
}

TEST_F(LayoutLoaderTest, ValidatorsSeeTheBuiltObjectsBeforeAnythingStarts) {
  folder.WriteFile("main.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2}]},
                                                {"name": "B", "components": [{"type": "Probe", "count": 5}]}]})");
  // A validator gets the objects with their fields already set, but before any OnCreate. It
  // rejects the layout through Fail, and the message names file, object and field. A passes with
  // 2, B fails with 5, and not even A is started.
  loader.AddValidator([](const engine::LayoutValidation& layout) {
    for (engine::SceneObject* object : layout.Objects()) {
      auto* probe = object->GetComponent<Probe>();
      if (probe && probe->count > 3) layout.Fail(*object, "Probe.count", "count must be at most 3");
    }
  });
  try {
    Load();
    FAIL() << "expected a layout error";
  } catch (const engine::LayoutError& error) {
    EXPECT_STREQ(error.what(), "main.json: object 'B': field 'Probe.count': count must be at most 3");
  }
  EXPECT_EQ(Probe::created, 0);
}

struct BrokenCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::string message;  // the whole message, or its start and end around "..."
};

// Objects nested `depth` deep, each the only child of the one above.
std::string DeepObjects(int depth) {
  // Each level opens an object and an array, so the JSON itself nests about twice as deep as the
  // objects: 256 objects come to 514 levels, under the JSON limit of 1024, while 10000 go far
  // beyond it.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "o", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return R"({"objects": [)" + text + "]}";
}

// `levels` templates, each using the next once per entry of a ten-entry array: 10^levels objects.
std::string NestedForEach(int levels) {
  std::string templates;
  // Each level but the last makes ten children from the next template. With two levels there are
  // ten objects from L1 and ten from L2 under each, so 100 at the bottom; the file grows only by
  // one short template per level.
  for (int i = 1; i <= levels; ++i) {
    std::string children = i < levels ? R"(, "children": [{"template": "L)" + std::to_string(i + 1) + R"(", "forEach": "ten"}])" : "";
    templates += (i > 1 ? ", " : "") + std::string(R"("L)") + std::to_string(i) + R"(": {"object": {"name": "n${index}")" +
                 children + "}}";
  }
  return R"({"data": {"ten": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}, "templates": {)" + templates +
         R"(}, "objects": [{"template": "L1", "forEach": "ten"}]})";
}

// A field whose value list nests `levels` value lists over the ten-entry array.
std::string NestedValueLists(int levels) {
  std::string item = R"("x")";
  // Wraps from the inside out: after the first pass "x" stands ten times, after the second a
  // hundred times.
  for (int i = 0; i < levels; ++i) item = R"({"forEach": "ten", "item": )" + item + "}";
  return R"({"data": {"ten": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}, "objects": [{"name": "A", "components": [{"type": "Probe", "title": )" +
         item + "}]}]}";
}

class BrokenLayouts : public LayoutLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLayouts, AreRejectedWithOneMessageAndNothingStarts) {
  const BrokenCase& c = GetParam();
  for (const auto& [file, content] : c.files) folder.WriteFile(file, content);
  // The length is given because the bytes contain zeros, at which a plain C string would end. One
  // case below uses this picture by the name "ok".
  folder.WriteFile("images/ok.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x08", 24));
  engine::SpriteLibrary sprites(folder.Path());
  sprites.RegisterWith(loader);
  // The scene may hold objects of its own, so the check is for no change, not for zero.
  std::size_t before = scene.loop.GetScene().Root().Children().size();
  try {
    Load();
    // FAIL returns from the test at once, so the checks after the block run only when the error
    // was thrown.
    FAIL() << "expected a layout error";
  } catch (const engine::LayoutError& error) {
    std::string expected = c.message;
    // With "..." only the start and the end are compared, which leaves out what varies, such as
    // the parser's own words. A message that ends in "..." has an empty end, which matches
    // whatever follows.
    if (std::size_t cut = expected.find("..."); cut != std::string::npos) {
      std::string text = error.what();
      EXPECT_TRUE(text.starts_with(expected.substr(0, cut))) << text;
      EXPECT_TRUE(text.ends_with(expected.substr(cut + 3))) << text;
    } else {
      EXPECT_EQ(error.what(), expected);
    }
  }
  // A failed load leaves nothing behind: no component started, no new object under the root, and
  // the scene no longer marked as loading.
  EXPECT_EQ(Probe::created, 0);
  EXPECT_EQ(scene.loop.GetScene().Root().Children().size(), before);
  EXPECT_FALSE(scene.loop.GetScene().Loading());
}

std::map<std::string, std::string> Main(const std::string& objects) {
  return {{"main.json", R"({"objects": [)" + objects + "]}"}};
}

// Lacks the braces around it, so that a case can put "{" before it and its own "objects" after.
// Neither parameter has a default, hence leaving out title is an error.
const std::string itemTemplate = R"("templates": {"Item": {"params": ["id", "title"], "object": {"name": "Item${id}",
    "components": [{"type": "Probe", "title": "${title}"}]}}})";

// A message names the file, then the object, then the field, as far as they apply. An error in a
// template is reported for the file that holds the template, with the file using it at the end.
// The number cases lie beyond a limit: 3000000000 exceeds 2147483647, 1e300 exceeds what a float
// can hold, 9223372036854775807 + 1 exceeds a signed 64-bit integer. The two expansion cases would
// make 10^8 entries from a tiny file, and the cap of 200000 stops them.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLayouts,
    ::testing::Values(
        BrokenCase{"UnknownType", Main(R"({"name": "A", "components": [{"type": "Nope"}]})"),
                   "main.json: object 'A': field 'components': unknown component type 'Nope'"},
        BrokenCase{"UnknownField", Main(R"({"name": "A", "components": [{"type": "Probe", "cuont": 1}]})"),
                   "main.json: object 'A': field 'Probe.cuont': unknown field of Probe"},
        BrokenCase{"WrongValueType", Main(R"({"name": "A", "components": [{"type": "Probe", "count": "three"}]})"),
                   "main.json: object 'A': field 'Probe.count': wrong value type: expected an integer, got \"three\""},
        BrokenCase{"WrongColour", Main(R"({"name": "A", "components": [{"type": "Image", "color": "#12"}]})"),
                   "main.json: object 'A': field 'Image.color': wrong value type: expected a colour (\"#RRGGBB\", a name, "
                   "or [r, g, b, a]), got \"#12\""},
        BrokenCase{"UnknownEnumName", Main(R"({"name": "A", "components": [{"type": "Probe", "mode": "Sideways"}]})"),
                   "main.json: object 'A': field 'Probe.mode': wrong value type: expected one of Off, On, got \"Sideways\""},
        BrokenCase{"UnknownAnchorPreset", Main(R"({"name": "A", "rect": {"anchors": "middle"}})"),
                   "main.json: object 'A': field 'rect.anchors': wrong value type: expected one of bottom, ..."},
        BrokenCase{"UnknownRectKey", Main(R"({"name": "A", "rect": {"size": [1, 2]}})"),
                   "main.json: object 'A': field 'rect.size': unknown field of rect"},
        BrokenCase{"UnresolvedReference",
                   Main(R"({"name": "A", "components": [{"type": "Probe", "panel": "B/Missing"}]}, {"name": "B"})"),
                   "main.json: object 'A': field 'Probe.panel': unresolved reference 'B/Missing': no object 'Missing' "
                   "under 'B'"},
        BrokenCase{"ReferenceToMissingComponent",
                   Main(R"({"name": "A", "components": [{"type": "Probe", "button": "B"}]}, {"name": "B"})"),
                   "main.json: object 'A': field 'Probe.button': unresolved reference 'B': no Button component there"},
        BrokenCase{"DuplicateSiblingOnAPath",
                   Main(R"({"name": "A", "components": [{"type": "Probe", "panel": "B"}]}, {"name": "B"}, {"name": "B"})"),
                   "main.json: object 'A': field 'Probe.panel': ambiguous reference 'B': 2 objects named 'B' at the top "
                   "(sibling names must be unique where a path goes through them)"},
        BrokenCase{"UnknownListenerMethod",
                   Main(R"({"name": "A", "components": [{"type": "Probe", "onPing": [{"target": ".", "method": "Pong"}]}]})"),
                   "main.json: object 'A': field 'Probe.onPing': unresolved listener: no component on '.' has a method "
                   "'Pong' (methods there: Probe.Ping)"},
        BrokenCase{"UndeclaredTemplateParameter",
                   {{"main.json", "{" + itemTemplate + R"(, "objects": [{"template": "Item", "with": {"id": 1, "titel": "x"}}]})"}},
                   "main.json: field 'with.titel': bad template parameter: template 'Item' has no parameter 'titel'"},
        BrokenCase{"MissingTemplateParameter",
                   {{"main.json", "{" + itemTemplate + R"(, "objects": [{"template": "Item", "with": {"id": 1}}]})"}},
                   "main.json: field 'template': bad template parameter: 'title' of template 'Item' is not given"},
        BrokenCase{"UnknownParameterInBody",
                   {{"main.json", R"({"templates": {"T": {"params": ["id"], "object": {"name": "X${idx}"}}},
                                     "objects": [{"template": "T", "with": {"id": 1}}]})"}},
                   "main.json: bad template parameter: '${idx}' names no parameter of this template"},
        BrokenCase{"UnknownTemplate", Main(R"({"template": "Nope"})"),
                   "main.json: field 'template': unknown template 'Nope'"},
        BrokenCase{"UnknownDataArray",
                   {{"main.json", "{" + itemTemplate + R"(, "objects": [{"template": "Item", "forEach": "mods"}]})"}},
                   "main.json: field 'forEach': unknown data array 'mods'"},
        BrokenCase{"UnknownValueListArray",
                   Main(R"({"name": "A", "components": [{"type": "Probe", "labels": {"forEach": "nope", "item": "A"}}]})"),
                   "main.json: object 'A': unknown data array 'nope' in a value list"},
        BrokenCase{"ObjectWithoutName", Main(R"({"name": "A", "children": [{"active": true}]})"),
                   "main.json: object 'A': field 'name': every object needs a non-empty name"},
        BrokenCase{"UnknownObjectKey", Main(R"({"name": "A", "compnents": []})"),
                   "main.json: object 'A': field 'compnents': unknown object key (expected name, active, rect, components, "
                   "children)"},
        BrokenCase{"MissingInclude", Main(R"({"name": "A", "children": [{"include": "screens/missing.json"}]})"),
                   "screens/missing.json: cannot read the file"},
        BrokenCase{"IncludeCycle",
                   {{"main.json", R"({"objects": [{"include": "b.json"}]})"}, {"b.json", R"({"objects": [{"include": "main.json"}]})"}},
                   "b.json: field 'include': 'main.json' includes itself"},
        BrokenCase{"ErrorInsideAnIncludedTemplate",
                   {{"main.json", R"({"objects": [{"include": "parts.json"}, {"template": "P", "with": {"n": 2}}]})"},
                    {"parts.json", R"({"templates": {"P": {"params": ["n"], "object": {"name": "P${n}",
                       "components": [{"type": "Probe", "count": "x${n}"}]}}}})"}},
                   "parts.json: object 'P2': field 'Probe.count': wrong value type: expected an integer, got \"x2\", in "
                   "template 'P' used in main.json"},
        BrokenCase{"BadJson", {{"main.json", R"({"objects": [)"}}, "main.json: not valid JSON: ..."},
        BrokenCase{"FloatBeyondItsRange", Main(R"({"name": "A", "components": [{"type": "Probe", "ratio": 1e300}]})"),
                   "main.json: object 'A': field 'Probe.ratio': wrong value type: expected a number, got 1e+300"},
        BrokenCase{"IntegerBeyondItsRange", Main(R"({"name": "A", "components": [{"type": "Probe", "count": 3000000000}]})"),
                   "main.json: object 'A': field 'Probe.count': wrong value type: expected an integer, got 3000000000"},
        BrokenCase{"HugeNumberAsAnInteger", Main(R"({"name": "A", "components": [{"type": "Probe", "count": -1e300}]})"),
                   "main.json: object 'A': field 'Probe.count': wrong value type: expected an integer, got -1e+300"},
        BrokenCase{"TemplateArithmeticOverflow",
                   {{"main.json", R"({"templates": {"T": {"params": ["id"], "object": {"name": "X${id+1}"}}},
                                     "objects": [{"template": "T", "with": {"id": 9223372036854775807}}]})"}},
                   "main.json: bad template parameter: '${id+1}' is out of range"},
        BrokenCase{"ObjectsNestedTooDeep", {{"main.json", DeepObjects(257)}},
                   "main.json: object 'o/o/o/...': objects nested deeper than 256 levels"},
        BrokenCase{"ObjectsNestedTenThousandDeep", {{"main.json", DeepObjects(10000)}},
                   "main.json: is nested deeper than 1024 levels"},
        BrokenCase{"TemplatesExpandingToTenToTheEighthObjects", {{"main.json", NestedForEach(8)}},
                   "main.json: object 'n0/n0/...': the layout expands to more than 200000 objects"},
        BrokenCase{"ValueListsExpandingToTenToTheEighthItems", {{"main.json", NestedValueLists(8)}},
                   "main.json: object 'A': value lists expand to more than 200000 items"},
        BrokenCase{"MissingPicture", Main(R"({"name": "A", "components": [{"type": "Image", "sprite": "nothere"}]})"),
                   "main.json: object 'A': field 'Image.sprite': Sprite \"nothere\": picture not found: ..."},
        BrokenCase{"PictureOutsideTheDataFolder",
                   Main(R"({"name": "A", "components": [{"type": "Image", "sprite": "../secret.png"}]})"),
                   "main.json: object 'A': field 'Image.sprite': Sprite \"../secret.png\": sprite name must stay inside "
                   "the data folder: '../secret.png'"},
        BrokenCase{"SpriteRectOutsideThePicture",
                   Main(R"({"name": "A", "components": [{"type": "Image", "sprite": {"texture": "ok", "rect": [0, 0, 32, 8]}}]})"),
                   "main.json: object 'A': field 'Image.sprite': Sprite {\"rect\":[0,0,32,8],\"texture\":\"ok\"}: rect lies "
                   "outside the picture images/ok.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, ObjectsUpToTheDepthCapLoad) {
  // The largest depth allowed; the table above has 257 as the first that is refused.
  folder.WriteFile("main.json", DeepObjects(256));
  EXPECT_EQ(Load().size(), 1u);
}

class HostileLayoutFileTest : public LayoutLoaderTest, public ::testing::WithParamInterface<testsupport::HostileCase> {};

TEST_P(HostileLayoutFileTest, IsRefusedNamingTheFile) {
  // The file under test is reached through an include, so the message must name screen.json and
  // not the main.json that loads it.
  folder.WriteFile("main.json", R"({"objects": [{"include": "screen.json"}]})");
  testsupport::MakeHostile(GetParam().kind, folder / "screen.json", engine::DataFileLimit);
  try {
    Load();
    FAIL() << "expected a layout error";
  } catch (const engine::LayoutError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("screen.json: " + GetParam().reason)) << error.what();
  }
}

// The same size limit feeds both the files made in the test and the table of cases, so the two
// move together when the limit is changed.
INSTANTIATE_TEST_SUITE_P(Table, HostileLayoutFileTest,
                         ::testing::ValuesIn(testsupport::HostileCases(engine::DataFileLimit, engine::DataDepthLimit)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, SpritesCarryTheirPictureSizeRectAndBorder) {
  // Just the first 24 bytes of a picture, with no image data after them, so the size of 64 by 32
  // has to come from the header alone.
  folder.WriteFile("images/panel.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x20", 24));
  engine::SpriteLibrary sprites(folder.Path());
  // A bare name is completed to images/panel.png, and without a rect the sprite covers the whole
  // picture. Resolve also takes the texture as a full path and keeps rect and border as given.
  auto whole = sprites.Get("panel");
  EXPECT_EQ(whole->texture, "images/panel.png");
  EXPECT_EQ(whole->textureSize, (engine::Vec2{64, 32}));
  EXPECT_EQ(whole->rect, (engine::Rect{0, 0, 64, 32}));
  auto sliced = sprites.Resolve({{"texture", "images/panel.png"}, {"rect", {0, 0, 32, 32}}, {"border", {4, 5, 6, 7}}});
  EXPECT_EQ(sliced->rect, (engine::Rect{0, 0, 32, 32}));
  EXPECT_EQ(sliced->border, (engine::SpriteBorder{4, 5, 6, 7}));
}

}  // namespace

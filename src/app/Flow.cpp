/*
 * Turns the YAML text of an automation flow into a checked Flow, or throws a FlowError that tells
 * where the text is wrong. Load reads the file and hands its text to Parse; ParseText then walks
 * the parser events with DocumentCheck, builds the nodes, reads the optional header and gives each
 * list entry to a StepParser of its own. Commands, keys, numbers and selectors are checked during
 * this pass, so a mistake in the last step means no Flow is returned at all. YAML exceptions are
 * turned into FlowError on the way out.
 */
#include "app/Flow.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "engine/BoundedFile.h"
#include "engine/Input.h"

namespace app {
namespace {

using Kind = FlowStep::Kind;

struct KeyName {
  const char* name;
  int code;
  char32_t character;
};

// ParseKey looks up lower-cased text, so a name here must be in lower case to be found. Two names
// may share a code, as `back` and `escape` do. Single letters and digits need no row, because
// ParseKey takes them directly. Enter is the one key that also carries a character, the newline.
constexpr KeyName Keys[] = {
    {"back", engine::KeyCode::Escape, 0},      {"enter", engine::KeyCode::Return, U'\n'},
    {"backquote", engine::KeyCode::Backquote, 0}, {"backspace", engine::KeyCode::Backspace, 0},
    {"tab", engine::KeyCode::Tab, 0},           {"space", engine::KeyCode::Space, 0},
    {"delete", engine::KeyCode::Delete, 0},     {"left", engine::KeyCode::Left, 0},
    {"right", engine::KeyCode::Right, 0},       {"up", engine::KeyCode::Up, 0},
    {"down", engine::KeyCode::Down, 0},         {"home", engine::KeyCode::Home, 0},
    {"end", engine::KeyCode::End, 0},           {"pageup", engine::KeyCode::PageUp, 0},
    {"pagedown", engine::KeyCode::PageDown, 0}, {"f11", engine::KeyCode::F11, 0},
    {"escape", engine::KeyCode::Escape, 0},
};

struct ModifierName {
  const char* name;
  int flag;
};

// These names are compared with lower-cased text too. `ctrl` and `control` give the same flag.
constexpr ModifierName Modifiers[] = {
    {"shift", engine::KeyModifier::Shift}, {"ctrl", engine::KeyModifier::Ctrl},
    {"control", engine::KeyModifier::Ctrl}, {"alt", engine::KeyModifier::Alt},
};

std::string Lower(std::string text) {
  // The cast to unsigned char is needed: std::tolower is undefined for a negative value, which a
  // byte of non-ASCII text can have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Emits the parsed node again rather than cutting it from the source text, so comments and the
// original spacing are not kept.
std::string OneLine(const YAML::Node& node) {
  YAML::Emitter out;
  out << YAML::Flow << node;
  return out.c_str();
}

// Builds one FlowStep from one entry of the list. Parse chooses the branch by command name and
// fills `step`; ParseKey and SelectorOf also write to it directly, the first the key fields, the
// second the timeout. The name and the node are held by reference and must outlive the parser, as
// they do for the temporary in ParseText.
class StepParser {
 public:
  // Position and text are stored before any parsing, because Fail prints them for every error.
  // YAML marks count lines from 0, so a step on the seventh line has mark 6 and is stored as 7.
  StepParser(const std::string& flowName, const YAML::Node& node, int number) : flowName(flowName), node(node) {
    step.number = number;
    step.line = node.Mark().line + 1;
    step.written = OneLine(node);
  }

  FlowStep Parse() {
    std::string command;
    // Stays null for a bare command such as `- stopApp`. launchApp accepts that, while Scalar and
    // SelectorOf refuse it, so commands that need a value fail with a message.
    YAML::Node value;
    if (node.IsScalar()) {
      command = node.Scalar();
    } else if (node.IsMap() && node.size() == 1) {
      command = node.begin()->first.as<std::string>();
      value = node.begin()->second;
    } else {
      Fail("a step is a command name or a map with one command");
    }
    if (command == "launchApp") {
      step.kind = Kind::LaunchApp;
      if (value && value.IsMap()) {
        Allow(value, {"clearState", "appId"});
        step.clearState = Bool(value["clearState"], "clearState");
      } else if (value && !value.IsNull()) {
        // `launchApp: <appId>` names the application; there is only one.
        Scalar(value, "launchApp");
      }
    } else if (command == "stopApp" || command == "killApp") {
      step.kind = command == "stopApp" ? Kind::StopApp : Kind::KillApp;
    } else if (command == "tapOn" || command == "assertVisible" || command == "assertNotVisible") {
      step.kind = command == "tapOn" ? Kind::TapOn : command == "assertVisible" ? Kind::AssertVisible : Kind::AssertNotVisible;
      // `true` lets the selector map carry its own `timeout`, which SelectorOf stores in the step.
      // Without one the step keeps DefaultTimeoutSeconds.
      step.selector = SelectorOf(value, true);
    } else if (command == "inputText") {
      step.kind = Kind::InputText;
      step.text = Scalar(value, "inputText");
    } else if (command == "pressKey") {
      step.kind = Kind::PressKey;
      ParseKey(Scalar(value, "pressKey"));
    } else if (command == "swipe") {
      step.kind = Kind::Swipe;
      if (!value || !value.IsMap()) Fail("swipe needs a map with `direction`");
      Allow(value, {"direction", "id", "text"});
      step.direction = Scalar(value["direction"], "direction");
      // Upper-cased before the comparison, so `left` is accepted and the runner only has to
      // compare with the four upper-case words.
      std::transform(step.direction.begin(), step.direction.end(), step.direction.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      if (step.direction != "LEFT" && step.direction != "RIGHT" && step.direction != "UP" && step.direction != "DOWN") {
        Fail("direction must be LEFT, RIGHT, UP or DOWN");
      }
      // With neither `id` nor `text` the selector stays empty, and the runner swipes over the
      // whole screen.
      if (value["id"] || value["text"]) step.selector = SelectorOf(value, false);
    } else if (command == "extendedWaitUntil") {
      if (!value || !value.IsMap()) Fail("extendedWaitUntil needs `visible` or `notVisible`");
      Allow(value, {"visible", "notVisible", "timeout"});
      // The two flags are equal when both fields are given or both are absent; either case is
      // refused.
      if (static_cast<bool>(value["visible"]) == static_cast<bool>(value["notVisible"])) {
        Fail("extendedWaitUntil needs exactly one of `visible` and `notVisible`");
      }
      step.kind = value["visible"] ? Kind::WaitUntilVisible : Kind::WaitUntilNotVisible;
      // The timeout stands beside the selector, not inside it, hence `false`. `{visible: "Done",
      // timeout: 10000}` gives a selector for the text Done and a step timeout of 10 seconds.
      step.selector = SelectorOf(value["visible"] ? value["visible"] : value["notVisible"], false);
      if (value["timeout"]) step.timeout = Milliseconds(value["timeout"]);
    } else if (command == "waitSeconds") {
      step.kind = Kind::WaitSeconds;
      step.seconds = Number(value, "waitSeconds", FlowStep::MaxFlowSeconds);
    } else if (command == "takeScreenshot") {
      step.kind = Kind::TakeScreenshot;
      step.text = Scalar(value.IsMap() ? value["path"] : value, "takeScreenshot");
    } else if (command == "assertLog") {
      step.kind = Kind::AssertLog;
      if (value && value.IsMap()) {
        Allow(value, {"text", "timeout"});
        step.text = Scalar(value["text"], "text");
        if (value["timeout"]) step.timeout = Milliseconds(value["timeout"]);
      } else {
        step.text = Scalar(value, "assertLog");
      }
    } else {
      Fail("unknown command '" + command + "'");
    }
    return step;
  }

 private:
  // Being noreturn is part of its contract: callers go on after the call as if the check had
  // passed, and Bool has no return statement after it. A message looks like `demo.yaml:7: step 3
  // (tapOn: Install): ...`.
  [[noreturn]] void Fail(const std::string& problem) const {
    throw FlowError(flowName + ":" + std::to_string(step.line) + ": step " + std::to_string(step.number) + " (" +
                    step.written + "): " + problem);
  }

  // "Tab", "Shift+Tab", "Ctrl+Q": modifiers joined to a key name or a single letter or digit.
  void ParseKey(const std::string& written) {
    std::string rest = Lower(written);
    std::size_t plus = 0;
    // Takes one modifier off the front per turn: `ctrl+shift+tab` sets Ctrl, then Shift, and
    // leaves `tab`. The second condition keeps a plus sign at the end out of the loop, so `+` or
    // `shift+` is never cut to an empty key name and ends as an unknown key.
    while ((plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size()) {
      std::string modifier = rest.substr(0, plus);
      auto found = std::find_if(std::begin(Modifiers), std::end(Modifiers), [&](const ModifierName& m) { return modifier == m.name; });
      if (found == std::end(Modifiers)) Fail("unknown modifier '" + modifier + "' in '" + written + "' (Shift, Ctrl, Alt)");
      step.modifiers |= found->flag;
      rest = rest.substr(plus + 1);
    }
    auto key = std::find_if(std::begin(Keys), std::end(Keys), [&](const KeyName& k) { return rest == k.name; });
    if (key != std::end(Keys)) {
      step.keyCode = key->code;
      step.character = key->character;
    } else if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
      // The code of a letter or digit is its lower-case ASCII value, so `Q` and `q` are the same
      // key. `character` stays 0: such a press types no text, which is what inputText is for.
      step.keyCode = rest[0];
    } else {
      Fail("unknown key '" + written + "'");
    }
  }

  std::string Scalar(const YAML::Node& value, const std::string& what) const {
    if (!value || !value.IsScalar()) Fail("`" + what + "` needs a value");
    return value.Scalar();
  }

  // A number from 0 to `most`.
  double Number(const YAML::Node& value, const std::string& what, double most) const {
    std::string text = Scalar(value, what);
    double number = 0;
    try {
      std::size_t used = 0;
      number = std::stod(text, &used);
      // std::stod stops at the first character it can't use, so `5s` would pass as 5 without this
      // check. The FlowError thrown here is a runtime_error and so isn't caught by the handler
      // below, which is meant for stod's own invalid_argument and out_of_range.
      if (used != text.size()) Fail("`" + what + "` must be a number, not '" + text + "'");
    } catch (const std::logic_error&) {
      Fail("`" + what + "` must be a number, not '" + text + "'");
    }
    // Written as a negated range test so that NaN, which std::stod accepts as text, is refused:
    // each comparison with it is false. Infinity fails the upper bound.
    if (!(number >= 0 && number <= most)) {
      Fail("`" + what + "` must be from 0 to " + Shortest(most) + ", not '" + text + "'");
    }
    return number;
  }

  // A `timeout` in milliseconds, as seconds.
  double Milliseconds(const YAML::Node& value) const {
    // The bound is scaled to the unit the user wrote, so the range error speaks of 600000 and not
    // 600. A value of 2500 is returned as 2.5.
    return Number(value, "timeout", FlowStep::MaxFlowSeconds * 1000.0) / 1000.0;
  }

  // Stream formatting drops trailing zeros: 600 prints as `600`, where std::to_string would give
  // `600.000000`.
  static std::string Shortest(double number) {
    std::ostringstream out;
    out << number;
    return out.str();
  }

  // An absent field counts as false. A present one must be exactly `true` or `false`; other YAML
  // spellings such as `yes` are refused.
  bool Bool(const YAML::Node& value, const std::string& what) const {
    if (!value) return false;
    std::string text = Scalar(value, what);
    if (text == "true") return true;
    if (text == "false") return false;
    Fail("`" + what + "` must be true or false");
  }

  // Refusing unknown keys turns a misspelt field into an error instead of a silently used default.
  void Allow(const YAML::Node& map, std::initializer_list<std::string> keys) const {
    for (const auto& entry : map) {
      std::string key = entry.first.as<std::string>();
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) Fail("unknown field '" + key + "'");
    }
  }

  // A plain scalar is short for a map with only `text`. With `withTimeout` set, a `timeout` in the
  // map goes into the step as a side effect, not into the returned selector.
  Selector SelectorOf(const YAML::Node& value, bool withTimeout) {
    std::optional<std::string> text, id;
    if (value && value.IsScalar()) {
      text = value.Scalar();
    } else if (value && value.IsMap()) {
      if (withTimeout) {
        Allow(value, {"text", "id", "timeout"});
        if (value["timeout"]) step.timeout = Milliseconds(value["timeout"]);
      } else {
        for (const auto& entry : value) {
          std::string key = entry.first.as<std::string>();
          // `direction` is let through because swipe passes its whole map here, after checking
          // that field itself.
          if (key != "text" && key != "id" && key != "direction") Fail("unknown field '" + key + "'");
        }
      }
      if (value["text"]) text = Scalar(value["text"], "text");
      if (value["id"]) id = Scalar(value["id"], "id");
    } else {
      Fail("needs a text or a map with `text` and/or `id`");
    }
    // Selector::Make reports a selector it can't accept as invalid_argument; going through Fail
    // adds the file, line and step.
    try {
      return Selector::Make(text, id);
    } catch (const std::invalid_argument& error) {
      Fail(error.what());
    }
  }

  const std::string& flowName;
  const YAML::Node& node;
  FlowStep step;
};

// Joins nested keys with dots and appends to `out`: `{ui: {scale: 2}}` becomes `ui.scale=2`.
// Scalars keep their written text, without conversion to a type. A list or an empty value throws,
// and the caller adds the file name.
void FlattenSettings(const YAML::Node& node, const std::string& prefix, std::vector<std::string>& out) {
  for (const auto& entry : node) {
    std::string key = prefix.empty() ? entry.first.as<std::string>() : prefix + "." + entry.first.as<std::string>();
    if (entry.second.IsMap()) {
      FlattenSettings(entry.second, key, out);
    } else if (entry.second.IsScalar()) {
      out.push_back(key + "=" + entry.second.Scalar());
    } else {
      throw FlowError("setting '" + key + "' must be a single value");
    }
  }
}

// Walks the parser's events before anything builds nodes. Our yaml-cpp's LoadAll never ends on a
// token that starts no node where a node must start (a stray ',' at the top, as in "," or ",a"):
// the document parser emits a null document without consuming the token, and LoadAll asks for the
// next document forever, growing its list. A flow has a header and steps, two documents at most,
// so a third one stops the walk. Aliases are refused too: flows never need them, and printing a
// step made of nested aliases (in an error message) would grow without bound.
class DocumentCheck final : public YAML::EventHandler {
 public:
  explicit DocumentCheck(const std::string& name) : name(name) {}
  void OnDocumentStart(const YAML::Mark& mark) override {
    // Two documents pass and the start of a third throws, which ends the walk even when the parser
    // would go on producing empty ones.
    if (++documents > MaxDocuments) {
      throw FlowError(name + ":" + std::to_string(mark.line + 1) + ": expected a header, `---` and a list of steps");
    }
  }
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override {
    throw FlowError(name + ":" + std::to_string(mark.line + 1) + ": aliases (*name) are not used in flows");
  }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnMapEnd() override {}

 private:
  static constexpr int MaxDocuments = 2;
  const std::string& name;
  int documents = 0;
};

// Reads the whole text once with a handler that keeps no nodes. It must run before YAML::LoadAll
// gets the same text, since LoadAll has no such limit. Syntax errors leave as YAML exceptions,
// which ParseText converts.
void CheckDocuments(const std::string& yaml, const std::string& name) {
  std::istringstream in(yaml);
  YAML::Parser parser(in);
  DocumentCheck check(name);
  while (parser.HandleNextDocument(check)) {
  }
}

}  // namespace

Flow Flow::Load(const std::filesystem::path& file) {
  std::string text;
  try {
    text = engine::ReadBoundedFile(file, engine::DataFileLimit);
  } catch (const engine::FileReadError& error) {
    throw FlowError("Cannot read flow " + std::string(error.what()));
  }
  // Only the file name goes on, so messages show `demo.yaml:4` without the folder.
  return Parse(text, file.filename().string());
}

// ParseText converts errors from loading itself; this outer handler is for those thrown later,
// while nodes are converted to strings. A FlowError is not a YAML::Exception and passes through
// unchanged.
Flow Flow::Parse(const std::string& yaml, const std::string& name) {
  try {
    return ParseText(yaml, name);
  } catch (const YAML::Exception& error) {
    // A node of the wrong kind where a name or a value goes (a list as a key) fails its conversion.
    std::string line = error.mark.is_null() ? "" : ":" + std::to_string(error.mark.line + 1);
    throw FlowError(name + line + ": " + error.msg);
  }
}

Flow Flow::ParseText(const std::string& yaml, const std::string& name) {
  Flow flow;
  flow.name = name;
  std::vector<YAML::Node> documents;
  try {
    CheckDocuments(yaml, name);
    documents = YAML::LoadAll(yaml);
  } catch (const YAML::Exception& error) {
    throw FlowError(name + ":" + std::to_string(error.mark.line + 1) + ": " + error.msg);
  }
  YAML::Node steps;
  // Two documents count as header and steps only if the first is a map. A single document is taken
  // as the steps, with no appId or settings. An empty file has no document and ends in the error
  // below.
  if (documents.size() == 2 && documents[0].IsMap()) {
    const YAML::Node& header = documents[0];
    for (const auto& entry : header) {
      std::string key = entry.first.as<std::string>();
      if (key == "appId") {
        flow.appId = entry.second.as<std::string>();
      } else if (key == "settings" && entry.second.IsMap()) {
        try {
          FlattenSettings(entry.second, "", flow.settings);
        } catch (const FlowError& error) {
          throw FlowError(name + ": header: " + error.what());
        }
      } else {
        throw FlowError(name + ":" + std::to_string(entry.first.Mark().line + 1) + ": unknown header field '" + key + "'");
      }
    }
    steps = documents[1];
  } else if (documents.size() == 1) {
    steps = documents[0];
  } else {
    throw FlowError(name + ": expected a header, `---` and a list of steps");
  }
  if (!steps.IsSequence()) throw FlowError(name + ": the steps must be a list");
  int number = 0;
  // Numbers start at 1. The first bad step throws, so the steps after it are not looked at.
  for (const auto& node : steps) flow.steps.push_back(StepParser(name, node, ++number).Parse());
  // An empty list is refused, because a flow without steps would otherwise count as passed.
  if (flow.steps.empty()) throw FlowError(name + ": the flow has no steps");
  return flow;
}

}  // namespace app

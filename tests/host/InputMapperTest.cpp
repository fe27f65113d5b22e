// SDL events become the engine's input as the application expects it: the back keys, Return with
// its line feed, backquote, text, the primary pointer (mouse or first finger) in render pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "host/InputMapper.h"

namespace {

using engine::PointerPhase;

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
  // SDL_Event is a union, so it is zeroed first and fields a test does not set hold no leftover
  // values.
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

struct KeyCase {
  // Becomes part of the gtest test name, so it must be unique within the table and hold only ASCII
  // letters, digits and underscores.
  const char* name;
  SDL_Event event;
  // An empty list means that the event must produce no key event at all.
  std::vector<engine::KeyEvent> expected;
};

class InputMapperKeys : public testing::TestWithParam<KeyCase> {};

// Sends one SDL event through a fresh mapper and compares the key events that the engine input
// then reports, field by field. A pointer callback during a key event fails the test.
TEST_P(InputMapperKeys, MapsKeys) {
  host::InputMapper mapper;
  engine::Input input;
  mapper.Map(GetParam().event, input, [](PointerPhase, engine::Vec2) { FAIL() << "no pointer expected"; });
  // Mapped events are read only after a frame has begun, as the application would see them.
  input.BeginFrame();
  const auto& keys = input.KeyEvents();
  // Stops the test on a different count, since the loop indexes the expected list with the same
  // positions.
  ASSERT_EQ(keys.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].keyCode, GetParam().expected[i].keyCode);
    EXPECT_EQ(keys[i].down, GetParam().expected[i].down);
    EXPECT_EQ(keys[i].character, GetParam().expected[i].character);
    EXPECT_EQ(keys[i].modifiers, GetParam().expected[i].modifiers);
  }
}

// The window toggle is reported through the return value of Map. A held key sends repeated
// key-down events, so without the repeat check the window would flip back and forth until release.
TEST(InputMapperTest, F11TogglesFullScreenOncePerPress) {
  host::InputMapper mapper;
  engine::Input input;
  auto none = [](PointerPhase, engine::Vec2) {};
  EXPECT_EQ(mapper.Map(Key(SDL_KEYDOWN, SDLK_F11), input, none), host::InputMapper::Result::ToggleFullScreen);
  EXPECT_EQ(mapper.Map(Key(SDL_KEYDOWN, SDLK_F11, true), input, none), host::InputMapper::Result::Ignored);
  EXPECT_EQ(mapper.Map(Key(SDL_KEYUP, SDLK_F11), input, none), host::InputMapper::Result::Ignored);
}

// Rows with three values expect no modifier. The two repeat rows differ on purpose: a held Escape
// yields nothing, so one long press cannot go back several screens, while a held Backspace keeps
// deleting. Left and right modifier keys count alike, as ShiftTab uses the left Shift and CtrlQ
// the right Ctrl, and Caps Lock adds none.
INSTANTIATE_TEST_SUITE_P(
    Table, InputMapperKeys,
    testing::Values(KeyCase{"Escape", Key(SDL_KEYDOWN, SDLK_ESCAPE), {{27, true, 0}}},
                    KeyCase{"PhoneBack", Key(SDL_KEYDOWN, SDLK_AC_BACK), {{27, true, 0}}},
                    KeyCase{"Return", Key(SDL_KEYDOWN, SDLK_RETURN), {{13, true, U'\n'}}},
                    KeyCase{"KeypadEnter", Key(SDL_KEYDOWN, SDLK_KP_ENTER), {{13, true, U'\n'}}},
                    KeyCase{"Backquote", Key(SDL_KEYDOWN, SDLK_BACKQUOTE), {{96, true, 0}}},
                    KeyCase{"Letter", Key(SDL_KEYDOWN, SDLK_a), {{'a', true, 0}}},
                    KeyCase{"ArrowKey", Key(SDL_KEYDOWN, SDLK_LEFT), {{engine::KeyCode::Left, true, 0}}},
                    KeyCase{"KeyUp", Key(SDL_KEYUP, SDLK_ESCAPE), {{27, false, 0}}},
                    KeyCase{"HeldBackIsNotANewPress", Key(SDL_KEYDOWN, SDLK_ESCAPE, true), {}},
                    KeyCase{"HeldBackspaceRepeats", Key(SDL_KEYDOWN, SDLK_BACKSPACE, true), {{8, true, 0}}},
                    KeyCase{"ShiftTab", Key(SDL_KEYDOWN, SDLK_TAB, false, KMOD_LSHIFT),
                            {{engine::KeyCode::Tab, true, 0, engine::KeyModifier::Shift}}},
                    KeyCase{"CtrlQ", Key(SDL_KEYDOWN, SDLK_q, false, KMOD_RCTRL), {{'q', true, 0, engine::KeyModifier::Ctrl}}},
                    KeyCase{"CtrlAltEnd", Key(SDL_KEYDOWN, SDLK_END, false, KMOD_LCTRL | KMOD_LALT),
                            {{engine::KeyCode::End, true, 0, engine::KeyModifier::Ctrl | engine::KeyModifier::Alt}}},
                    KeyCase{"PageDown", Key(SDL_KEYDOWN, SDLK_PAGEDOWN), {{engine::KeyCode::PageDown, true, 0}}},
                    KeyCase{"PageUp", Key(SDL_KEYDOWN, SDLK_PAGEUP), {{engine::KeyCode::PageUp, true, 0}}},
                    KeyCase{"CapsLockIsNoModifier", Key(SDL_KEYDOWN, SDLK_TAB, false, KMOD_CAPS), {{engine::KeyCode::Tab, true, 0}}},
                    KeyCase{"FullScreenKeyStaysWithTheWindow", Key(SDL_KEYDOWN, SDLK_F11), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PointerCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<std::pair<PointerPhase, engine::Vec2>> expected;
};

// Builds a motion or a button event, with x and y in window coordinates.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // Motion and button events are different members of the union with their own layouts, so the
  // coordinates must go into the one that matches the type. The button argument has no effect on
  // motion.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    // Holds the id of the mouse; SDL_TOUCH_MOUSEID here marks an event that SDL made out of a
    // touch.
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window
// coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class InputMapperPointer : public testing::TestWithParam<PointerCase> {};

// Feeds a whole sequence to one mapper, since which finger is primary depends on earlier events,
// and records each callback in order.
TEST_P(InputMapperPointer, FollowsThePrimaryPointerInRenderPixels) {
  host::InputMapper mapper;
  mapper.SetPixelScale({2, 2});  // a high-DPI window: two render pixels per window coordinate
  // Fingers are scaled by this size and not by the pixel scale: 0.5 and 0.25 become 540 and 480.
  mapper.SetOutputSize({1080, 1920});
  engine::Input input;
  std::vector<std::pair<PointerPhase, engine::Vec2>> seen;
  for (const SDL_Event& e : GetParam().events) {
    mapper.Map(e, input, [&](PointerPhase phase, engine::Vec2 at) { seen.emplace_back(phase, at); });
  }
  ASSERT_EQ(seen.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, GetParam().expected[i].first) << i;
    EXPECT_EQ(seen[i].second, GetParam().expected[i].second) << i;
  }
}

// Mouse positions double, so 10, 20 arrives as 20, 40. In FirstFingerOnly, finger 7 lands first
// and is followed until it lifts at 540, 960. Finger 8 produces nothing, not even when it lifts
// after finger 7 has gone, so a second finger never takes over a touch halfway.
INSTANTIATE_TEST_SUITE_P(
    Table, InputMapperPointer,
    testing::Values(
        PointerCase{"MouseClick",
                    {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 11, 21), Mouse(SDL_MOUSEBUTTONUP, 12, 22)},
                    {{PointerPhase::Down, {20, 40}}, {PointerPhase::Move, {22, 42}}, {PointerPhase::Up, {24, 44}}}},
        PointerCase{"OtherButtonsAreIgnored", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)}, {}},
        PointerCase{"MouseCopiesOfTouchesAreIgnored", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}, {}},
        PointerCase{"FirstFingerOnly",
                    {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
                     Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
                     Finger(SDL_FINGERUP, 8, 0.2f, 0.2f)},
                    {{PointerPhase::Down, {540, 480}}, {PointerPhase::Up, {540, 960}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputMapperTest, TextWheelAndQuit) {
  host::InputMapper mapper;
  engine::Input input;
  auto none = [](PointerPhase, engine::Vec2) {};
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The last two bytes are one UTF-8 character, which shows that text passes through as bytes
  // without being split or re-encoded.
  std::strcpy(text.text.text, "h\xC3\xA9");
  EXPECT_EQ(mapper.Map(text, input, none), host::InputMapper::Result::Handled);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  // Differs from the whole step in y, so the check for 1.5 below proves that the precise value is
  // the one used.
  wheel.wheel.preciseY = 1.5f;
  mapper.Map(wheel, input, none);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(mapper.Map(quit, input, none), host::InputMapper::Result::Quit);
  // Text and wheel movement are gathered by the Map calls above and read once the frame begins.
  input.BeginFrame();
  EXPECT_EQ(input.TextTyped(), "h\xC3\xA9");
  EXPECT_FLOAT_EQ(input.Wheel(), 1.5f);
}

}  // namespace

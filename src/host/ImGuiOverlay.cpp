/*
 * Draws the engine's immediate-mode overlay through ImGui's foreground draw list and edits its
 * text fields without using ImGui's own widgets. RunFrame starts an ImGui frame, calls the
 * application once per input event through RunPass, and closes with a repaint pass whose draw data
 * Render, DrawBounds and DrawSignature then read. The widget calls share the current event, a
 * stack of scroll frames that maps their coordinates to the screen, and the focus and caret, which
 * outlive the frame. Scroll offsets and field texts are not stored here: the application passes
 * them in and must keep what is returned.
 */
#include "host/ImGuiOverlay.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/ui/FrameSignature.h"
#include "host/Utf8.h"

namespace host {
namespace {

constexpr float FontPixels = 15.0f;
// The smallest size a label gives up to fit a line in its width; smaller text no longer reads, so
// a longer line wraps at this size.
constexpr float MinFontPixels = 13.0f;
// Pixels scrolled per wheel unit; a precise delta of 1.5 moves the content by 30.
constexpr float WheelStep = 20.0f;

ImU32 ToImColor(engine::Color c) {
  // Clamping comes before the conversion because a channel outside 0 to 255 would spill into its
  // neighbours' bits in the packed colour. 0.5 becomes 127.5 and rounds to 128.
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

bool Inside(const engine::OverlayRect& r, engine::Vec2 p) {
  // The right and bottom edges are excluded, so a point on the border of two adjoining rectangles
  // belongs to one of them only, and an empty rectangle contains nothing.
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

engine::OverlayRect Intersect(const engine::OverlayRect& a, const engine::OverlayRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that don't meet give a size of zero, not a negative one: spans 0 to 10 and 20 to 30
  // yield x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The backquote key is the console's toggle and control characters are keys, not text: neither is
// typed into a field.
bool Typable(char32_t c) { return c >= 0x20 && c != 0x7F && c != U'`'; }

}  // namespace

ImGuiOverlay::ImGuiOverlay(SDL_Renderer* target, const std::filesystem::path& font) : renderer(target) {
  IMGUI_CHECKVERSION();
  context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is kept between runs
  io.LogFilename = nullptr;
  std::error_code ec;
  // The error_code overload makes a failed lookup count as a missing font instead of throwing.
  if (!font.empty() && std::filesystem::exists(font, ec)) {
    io.Fonts->AddFontFromFileTTF(font.c_str(), FontPixels, nullptr, io.Fonts->GetGlyphRangesCyrillic());
  } else {
    io.Fonts->AddFontDefault();
  }
  ImGui_ImplSDLRenderer_Init(renderer);
  // The atlas (every glyph of the font's Latin and Cyrillic ranges) takes milliseconds to draw and
  // is needed only by the first frame; nothing else touches the atlas or allocates through ImGui
  // until RunFrame joins this.
  atlasBuild = std::thread([fonts = io.Fonts] {
    // The results are dropped on purpose: the call is made for its side effect, since the atlas
    // builds its pixels once and keeps them for the renderer backend to upload.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  });
}

ImGuiOverlay::~ImGuiOverlay() {
  // The thread works on the atlas owned by the context, so it must end before the context goes;
  // destroying a joinable std::thread would also terminate the program.
  if (atlasBuild.joinable()) atlasBuild.join();
  ImGui::SetCurrentContext(context);
  for (auto& [key, cached] : textures) SDL_DestroyTexture(cached.texture);
  // The backend keeps its data in the current context, so it shuts down before the context is
  // destroyed. The SDL renderer belongs to the caller and must still exist here, for the textures
  // too.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context);
}

void ImGuiOverlay::RunFrame(engine::MainLoop& loop, engine::Vec2 screenSize) {
  if (atlasBuild.joinable()) atlasBuild.join();
  ImGui::SetCurrentContext(context);
  screen = screenSize;
  input = &loop.GetInput();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
  // ImGui requires a positive time step, so a frame with zero delta time reports 0.1 ms.
  io.DeltaTime = std::max(loop.GetTime().deltaTime, 1e-4f);
  io.MousePos = ImVec2(input->PointerPosition().x, input->PointerPosition().y);
  io.MouseDown[0] = input->PointerHeld();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();

  using engine::OverlayEventType;
  RunPass(loop, {OverlayEventType::Layout, 0, 0});
  // One pass per character lets the application store the returned text before the next one is
  // inserted: typing "abc" runs three passes, each editing the result of the one before. Key code
  // 0 marks these events as text for TextField.
  for (char32_t c : DecodeUtf8(input->TextTyped())) RunPass(loop, {OverlayEventType::KeyDown, 0, c});
  for (const engine::KeyEvent& key : input->KeyEvents()) {
    RunPass(loop, {key.down ? OverlayEventType::KeyDown : OverlayEventType::KeyUp, key.keyCode, key.character});
  }
  for (const engine::PointerEvent& pointer : input->PointerEvents()) {
    if (pointer.phase == engine::PointerPhase::Move) continue;
    RunPass(loop, {pointer.phase == engine::PointerPhase::Down ? OverlayEventType::MouseDown : OverlayEventType::MouseUp,
                   0, 0});
  }
  // Cleared just before the repaint pass, in which TextField sets it again if the focused field is
  // drawn.
  focusedDrawn = false;
  RunPass(loop, {OverlayEventType::Repaint, 0, 0});
  // A field that is no longer drawn (the console closed) keeps no focus, so the keys go back to
  // the application in the next frame.
  if (!focusedDrawn && !focused.empty()) FocusControl("");
  ImGui::Render();
}

// Resets what one pass may leave behind, so that an unclosed scroll view, a name with no field
// after it or a changed background can't affect the next pass. Focus and caret are kept, as they
// must last across passes. The event is set first because Drawing() depends on it.
void ImGuiOverlay::RunPass(engine::MainLoop& loop, engine::OverlayEvent passEvent) {
  event = passEvent;
  scrolls.clear();
  background = engine::Color::White();
  nextName.clear();
  unnamedFields = 0;
  loop.RunOverlayPass(*this);
  scrolls.clear();
}

void ImGuiOverlay::Render() {
  ImGui::SetCurrentContext(context);
  // ImGui keeps the draw data until the next NewFrame, so the same overlay can be painted again
  // without running a new frame.
  ImDrawData* data = ImGui::GetDrawData();
  if (data && data->Valid) ImGui_ImplSDLRenderer_RenderDrawData(data);
}

SDL_Rect ImGuiOverlay::DrawBounds() const {
  ImGui::SetCurrentContext(context);
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid) return {};
  // Inverted start values: the first command that draws replaces them, and if none does, x1 stays
  // below x0 and the result is empty.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) {
      // A command without elements paints nothing, so its clip rectangle must not widen the
      // bounds.
      if (command.ElemCount == 0) continue;
      // Clip rectangles are in display coordinates scaled by the framebuffer scale.
      ImVec4 clip = command.ClipRect;
      x0 = std::min(x0, (clip.x - data->DisplayPos.x) * data->FramebufferScale.x);
      y0 = std::min(y0, (clip.y - data->DisplayPos.y) * data->FramebufferScale.y);
      x1 = std::max(x1, (clip.z - data->DisplayPos.x) * data->FramebufferScale.x);
      y1 = std::max(y1, (clip.w - data->DisplayPos.y) * data->FramebufferScale.y);
    }
  }
  if (x1 <= x0 || y1 <= y0) return {};
  // Rounds outward so that partly covered pixels count: 10.3 to 20.2 becomes left 10 and width 11.
  int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
  return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

std::uint64_t ImGuiOverlay::DrawSignature() const {
  ImGui::SetCurrentContext(context);
  engine::SignatureHasher hash;
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid) return hash.Value();
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* list = data->CmdLists[i];
    // The vertices carry position, texture coordinates and colour, so moving or recolouring
    // anything changes the digest. Textures enter by handle, not by their pixels.
    hash.Bytes(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    hash.Bytes(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& command : list->CmdBuffer) {
      hash.Add(command.ClipRect);
      hash.Add(command.TextureId);
      hash.Add(command.ElemCount);
    }
  }
  return hash.Value();
}

engine::OverlayBoxStyle ImGuiOverlay::DefaultBoxStyle() const {
  engine::OverlayBoxStyle style;
  style.textColor = engine::Color::White();
  style.padding = 2;
  return style;
}

engine::OverlayRect ImGuiOverlay::ToScreen(const engine::OverlayRect& rect) const {
  // The innermost frame is enough: BeginScrollView passes its own position through here before
  // pushing, so each origin already includes the offsets of the views around it.
  if (scrolls.empty()) return rect;
  const ScrollFrame& frame = scrolls.back();
  return {frame.origin.x + rect.x, frame.origin.y + rect.y, rect.width, rect.height};
}

// Returns the SDL copy of an overlay texture, uploading it on first use, or null when the source
// isn't applied, has no size or holds too few pixels; Box then fills with plain grey. The cache is
// keyed by address and holds only a weak reference, so it never keeps a source alive, and an
// expired reference shows that the address now belongs to another object.
SDL_Texture* ImGuiOverlay::TextureOf(const std::shared_ptr<engine::OverlayTexture>& source) {
  if (!source || !source->applied || source->width <= 0 || source->height <= 0 ||
      source->pixels.size() < static_cast<std::size_t>(source->width) * static_cast<std::size_t>(source->height)) {
    return nullptr;
  }
  auto it = textures.find(source.get());
  if (it != textures.end()) {
    if (!it->second.source.expired()) return it->second.texture;
    SDL_DestroyTexture(it->second.texture);  // an address reused by a newer texture
    textures.erase(it);
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, source->width, source->height);
  if (!texture) {
    engine::Log::Warning(std::string("Overlay texture could not be created -> ") + SDL_GetError());
    return nullptr;
  }
  std::vector<std::uint32_t> rgba(source->pixels.size());
  // Overlay textures count rows from the bottom, as the application made them; SDL from the top.
  for (int y = 0; y < source->height; ++y) {
    for (int x = 0; x < source->width; ++x) {
      // With a height of 4, output row 0 reads source row 3. ImGui's default packing puts red in
      // the lowest byte, which on a little-endian machine is the byte order of RGBA32.
      rgba[static_cast<std::size_t>(y * source->width + x)] =
          ToImColor(source->pixels[static_cast<std::size_t>((source->height - 1 - y) * source->width + x)]);
    }
  }
  SDL_UpdateTexture(texture, nullptr, rgba.data(), source->width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures[source.get()] = {source, texture};
  return texture;
}

void ImGuiOverlay::Box(const engine::OverlayRect& rect, const engine::OverlayBoxStyle& style) {
  if (!Drawing()) return;
  engine::OverlayRect r = ToScreen(rect);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  if (!scrolls.empty()) {
    const auto& clip = scrolls.back().clip;
    // Passing true intersects with the clip already in force; each push needs the matching pop
    // below.
    draw->PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.x + clip.width, clip.y + clip.height), true);
  }
  ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
  if (SDL_Texture* texture = TextureOf(style.normalBackground)) {
    draw->AddImage(static_cast<ImTextureID>(texture), a, b);
  } else {
    draw->AddRectFilled(a, b, IM_COL32(40, 40, 40, 200));
  }
  if (!scrolls.empty()) draw->PopClipRect();
}

// Opens a view whose widgets are placed relative to its scrolled content until EndScrollView. The
// offset is clamped in every pass, so content that shrinks pulls the view back, and the caller
// must pass the returned value in again next time.
engine::Vec2 ImGuiOverlay::BeginScrollView(const engine::OverlayRect& position, engine::Vec2 scroll,
                                           const engine::OverlayRect& content) {
  engine::OverlayRect viewport = ToScreen(position);
  engine::Vec2 maxScroll{std::max(0.0f, content.width - position.width), std::max(0.0f, content.height - position.height)};
  // The wheel scrolls once per frame, in the repaint pass, when the pointer is over the view.
  if (Drawing() && input && input->Wheel() != 0 && Inside(viewport, input->PointerPosition())) {
    scroll.y -= input->Wheel() * WheelStep;
  }
  scroll.x = std::clamp(scroll.x, 0.0f, maxScroll.x);
  scroll.y = std::clamp(scroll.y, 0.0f, maxScroll.y);
  // A nested view is cut by its parent's clip too, or its content would show outside the parent.
  engine::OverlayRect clip = scrolls.empty() ? viewport : Intersect(viewport, scrolls.back().clip);
  scrolls.push_back({{viewport.x - scroll.x + content.x, viewport.y - scroll.y + content.y}, clip});
  if (Drawing() && maxScroll.y > 0) {
    // The bar takes the visible share of the height, at least 12 pixels. A 100-pixel view of
    // 400-pixel content gets a bar of 25; at scroll 150 of 300 it sits 37.5 below the top.
    // Dividing by maxScroll.y relies on the check above.
    float barHeight = std::max(12.0f, position.height * position.height / content.height);
    float barY = viewport.y + (position.height - barHeight) * (scroll.y / maxScroll.y);
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(viewport.x + viewport.width - 4, barY),
                                                  ImVec2(viewport.x + viewport.width, barY + barHeight),
                                                  IM_COL32(200, 200, 200, 160));
  }
  return scroll;
}

void ImGuiOverlay::EndScrollView() {
  // A surplus call is ignored, since popping an empty vector is undefined.
  if (!scrolls.empty()) scrolls.pop_back();
}

namespace {

// A line too long for its width draws smaller rather than wrapping, down to a size that still
// reads; only beyond that it wraps, at that size.
float LabelPixels(float available, std::string_view text) {
  // Measured on a single line at full size, with no wrapping, to see whether the text fits as it
  // is.
  const float natural = ImGui::GetFont()->CalcTextSizeA(FontPixels, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  if (natural <= available || available <= 0) return FontPixels;
  // Text width grows in proportion to font size. For a natural width of 200, 180 available gives
  // 13.5, which fits; 150 would give 11.25, so 13 is used and the line wraps.
  return std::max(MinFontPixels, FontPixels * available / natural);
}

}  // namespace

void ImGuiOverlay::Label(const engine::OverlayRect& rect, std::string_view text) {
  if (!Drawing()) return;
  engine::OverlayRect r = ToScreen(rect);
  engine::OverlayRect clip = scrolls.empty() ? r : Intersect(r, scrolls.back().clip);
  ImVec4 clipRect(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
  // Two pixels of margin on each side; LabelHeight must use the same figure, or its height would
  // not match the wrapping drawn here.
  const float available = r.width - 4;
  const float pixels = LabelPixels(available, text);
  // Half of the lost size is added on top, so a shrunk line stays centred where a full-size one
  // would be: at 13 pixels it moves down by 1.
  ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), pixels, ImVec2(r.x + 2, r.y + 2 + (FontPixels - pixels) / 2),
                                          ToImColor(DefaultBoxStyle().textColor), text.data(),
                                          text.data() + text.size(), available, &clipRect);
}

float ImGuiOverlay::LabelHeight(float width, std::string_view text) const {
  const float available = width - 4;
  const float pixels = LabelPixels(available, text);
  const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(pixels, FLT_MAX, available, text.data(), text.data() + text.size());
  // Adding back the lost size keeps a shrunk single line as tall as a normal one: 13 + 4 + 2 is
  // 19, the same as 15 + 4. Two wrapped lines take 26 + 4 + 2 = 32.
  return size.y + 4 + (FontPixels - pixels);
}

void ImGuiOverlay::SetNextControlName(std::string_view name) { nextName = std::string(name); }

// Focusing the field that already has focus leaves its caret alone; an empty name removes the
// focus.
void ImGuiOverlay::FocusControl(std::string_view name) {
  if (focused != name) caret = std::string::npos;  // a newly focused field puts the caret at the end
  focused = std::string(name);
}

// Applies to the text fields that follow in the same pass; Box doesn't use it.
void ImGuiOverlay::SetBackgroundColor(engine::Color color) { background = color; }

// Applies the current event to the field and returns the resulting text, which the caller must
// store, or the edit is lost at the next call. The caret is a byte offset into the UTF-8 text and
// must stay on a character boundary.
std::string ImGuiOverlay::TextField(const engine::OverlayRect& rect, const std::string& text) {
  // Unnamed fields are numbered in call order, from "#field0" in each pass, so such a field keeps
  // its focus only while the order of unnamed fields stays the same.
  std::string name = nextName.empty() ? "#field" + std::to_string(unnamedFields++) : nextName;
  nextName.clear();
  engine::OverlayRect r = ToScreen(rect);
  std::string value = text;
  using engine::OverlayEventType;
  if (event.type == OverlayEventType::MouseDown && input && Inside(r, input->PointerPosition())) FocusControl(name);
  bool hasFocus = focused == name;
  if (hasFocus && Drawing()) focusedDrawn = true;
  // Turns the npos left by FocusControl into the end of the text, and pulls the caret back when
  // the application has passed a shorter text.
  if (hasFocus) caret = std::min(caret, value.size());
  if (hasFocus && event.type == OverlayEventType::KeyDown) {
    namespace Key = engine::KeyCode;
    // Real key events carry their own code and go to the editing branches below, so a typed
    // character isn't inserted a second time.
    if (event.keyCode == 0 && Typable(event.character)) {
      std::string typed;
      AppendUtf8(typed, event.character);
      value.insert(caret, typed);
      caret += typed.size();
    } else if (event.keyCode == Key::Backspace && caret > 0) {
      // Deletes a whole character, which may span several bytes: after two Cyrillic letters the
      // caret is at 4 and moves to 2.
      std::size_t start = PreviousBoundary(value, caret);
      value.erase(start, caret - start);
      caret = start;
    } else if (event.keyCode == Key::Delete && caret < value.size()) {
      value.erase(caret, NextBoundary(value, caret) - caret);
    } else if (event.keyCode == Key::Left) {
      caret = PreviousBoundary(value, caret);
    } else if (event.keyCode == Key::Right) {
      caret = NextBoundary(value, caret);
    } else if (event.keyCode == Key::Home) {
      caret = 0;
    } else if (event.keyCode == Key::End) {
      caret = value.size();
    }
  }
  if (Drawing()) {
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    engine::OverlayRect clip = scrolls.empty() ? r : Intersect(r, scrolls.back().clip);
    draw->PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.x + clip.width, clip.y + clip.height), true);
    draw->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(background));
    ImU32 textColor = ToImColor(DefaultBoxStyle().textColor);
    // Centres the line vertically, 5 pixels down in a field 25 high; a field lower than the text
    // starts it at the top edge.
    float y = r.y + std::max(0.0f, (r.height - FontPixels) / 2);
    draw->AddText(ImGui::GetFont(), FontPixels, ImVec2(r.x + 2, y), textColor, value.c_str());
    if (hasFocus) {
      // The caret's place is the width of the text before it, measured without wrapping because
      // the field draws a single line.
      float caretX = r.x + 2 + ImGui::GetFont()->CalcTextSizeA(FontPixels, 1e9f, 0, value.c_str(), value.c_str() + caret).x;
      draw->AddLine(ImVec2(caretX, y), ImVec2(caretX, y + FontPixels), textColor);
    }
    draw->PopClipRect();
  }
  return value;
}

}  // namespace host

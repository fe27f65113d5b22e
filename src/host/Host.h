#pragma once
// The application host: an SDL2 window (portrait, resizable, high-DPI aware, hardware renderer
// when there is one, vsync or a frame-rate cap) or, headless, an offscreen surface with SDL's
// software renderer and the same drawing code. It maps input into the engine, renders the UI tree,
// the overlay layers and the Dear ImGui overlay in the Render phase of every frame, mixes audio,
// and takes screenshots. One Host serves many application runs (an automation flow relaunches the
// application); each run's main loop is attached for its lifetime.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "host/AudioOutput.h"
#include "host/FramePacer.h"
#include "host/ImGuiOverlay.h"
#include "host/InputMapper.h"
#include "host/NoticeLayer.h"
#include "host/OverlayLayers.h"
#include "host/Picture.h"
#include "host/UiRenderer.h"

namespace engine {
class MainLoop;
}

namespace host {

struct HostOptions {
  // Half the layout's reference size: below it text and buttons no longer fit.
  static constexpr int MinimumWidth = 270;
  static constexpr int MinimumHeight = 480;

  bool headless = true;
  int width = 540;
  int height = 960;
  double fps = 60;
  std::string title = "ModBay";
  // The window's class and app id: the name of the desktop entry (packaging/<id>.desktop).
  std::string windowClass = "com.modbay.addons";
  std::filesystem::path font = FontCache::DefaultRegular;
  std::filesystem::path fontBold = FontCache::DefaultBold;
  std::filesystem::path audioCapture;  // empty: no recording
  std::filesystem::path icon;          // the window's icon (PNG); empty: none
  // Headless runs draw only when a picture is asked for; this draws every frame (benchmarks).
  bool renderEveryFrame = false;
  // Headless runs draw a frame only when it differs from the last one drawn, as a window does
  // (how often a screen draws, on the simulated clock).
  bool drawWhenChanged = false;
  // With SDL's software renderer a frame draws and presents only what differs from the last one.
  bool damageDrawing = true;
};

// Window mode without a display.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Host {
 public:
  // Throws NoDisplayError when a window is asked for and there is no display, std::runtime_error
  // for other start-up failures (font, renderer).
  explicit Host(HostOptions options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool Headless() const { return options.headless; }
  const HostOptions& Options() const { return options; }

  // Serves `loop` from now on: frame hooks, screen metrics, input. `files` finds picture files.
  void Attach(engine::MainLoop& loop, UiRenderer::FileResolver files);
  // Before the attached loop goes away.
  void Detach();
  engine::MainLoop* Attached() const { return loop; }

  // Window: moves pending events into the loop's input; false once the user closed the window.
  bool PumpEvents();
  // After a frame (window; nothing headless): shows it and waits for the next one at the frame
  // rate; a frame that looked like the last one was not drawn, and then the window sleeps until
  // an event comes (input, the window, a post from another thread) or the loop's next due work
  // (MainLoop::NextDue); with nothing scheduled it waits for an event alone.
  void EndFrame();
  // Frames drawn into the window, or headless with renderEveryFrame or drawWhenChanged (pictures
  // asked for aside). With the debug log a window logs each one with its CPU time ("Frame drawn
  // -> 12, 0.310 ms": drawing and presenting).
  std::uint64_t FramesDrawn() const { return framesDrawn; }
  // Times the window slept because nothing was due.
  std::uint64_t IdleSleeps() const { return sleeps; }
  // When the window's first frame reached the screen, in ms on CLOCK_MONOTONIC (a clock other
  // processes share, so a starter can time exec to first present); nothing headless or before.
  std::optional<double> FirstPresentClockMs() const { return firstPresentClockMs; }

  // The current state as pixels, drawn afresh and whole.
  Picture Capture();
  // The pixels on the target now, as the frames drawn left them (nothing drawn anew).
  Picture Shown();
  bool DamageDrawing() const { return damageDrawing; }
  // Capture() written as PNG; false (and an error line) when that failed.
  bool SaveScreenshot(const std::filesystem::path& file);
  // Writes the audio recording, if any.
  bool FinishAudio() { return audio.Finish(); }

  // Render output size in pixels (what the UI and the overlay see as the screen).
  engine::Vec2 ScreenSize() const;
  OverlayLayers& Layers() { return layers; }
  ImGuiOverlay& Overlay() { return *overlay; }
  UiRenderer& Renderer() { return *renderer; }
  SDL_Window* Window() const { return window; }
  // Brings the window to the front (restored when it was minimised); nothing headless.
  void Raise();

 private:
  void UpdateScreen();
  void SetWindowIcon();
  void KeepMinimumSize();
  void RenderFrame();
  void DrawAll(bool damageOnly);
  void Present();
  Picture ReadPixels();
  // Whether this frame shows something other than the last drawn one.
  bool FrameDiffers();
  void SleepUntilDue();
  bool ClaimPointer(engine::PointerPhase phase, engine::Vec2 position);
  // The hover highlight and the keyboard focus ring, above the canvas and below the layers.
  void DrawInteraction();
  void UpdateCursor();
  void ToggleFullScreen();

  // First in, last out: SDL stays up until every member that uses it is gone.
  struct SdlSession {
    SdlSession(bool video, const std::string& windowClass);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
  };

  HostOptions options;
  SdlSession session;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  SDL_Cursor* handCursor = nullptr;
  bool handShown = false;
  std::shared_ptr<FontCache> fonts;
  std::unique_ptr<UiRenderer> renderer;
  std::unique_ptr<ImGuiOverlay> overlay;
  AudioOutput audio;
  OverlayLayers layers;
  NoticeLayer notice{[this]() -> const engine::MainLoop* { return loop; }};
  OverlayLayers::Registration noticeRegistration = layers.Add(notice, 40);
  InputMapper mapper;
  FramePacer pacer;
  engine::MainLoop* loop = nullptr;
  bool drawnThisFrame = false;
  bool damageDrawing = false;
  std::vector<SDL_Rect> presentRects;
  std::uint64_t framesDrawn = 0;
  // The main thread's CPU clock when this frame's drawing began (the debug log's cost of a frame).
  double drawStarted = 0;
  std::uint64_t sleeps = 0;
  std::optional<double> firstPresentClockMs;
  bool startupFinished = false;
  // What the last drawn frame showed; a fresh attach or a lost picture draws anew.
  std::optional<std::uint64_t> drawnSignature;
  std::uint64_t drawnGeneration = 0;
  // Hooks of a loop stay registered for its life; they act only while their loop is attached.
  std::shared_ptr<engine::MainLoop*> hookTarget = std::make_shared<engine::MainLoop*>(nullptr);
};

}  // namespace host

#include "host/Host.h"

#include <SDL_ttf.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/Notice.h"
#include "engine/ui/FrameSignature.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "host/InteractionMarks.h"
#include "host/TtfTextMeasurer.h"
#include "host/WindowIdentity.h"

namespace host {

namespace {

// The event that wakes an idle window when another thread posts work to the main loop; one is
// pending at a time.
std::atomic<Uint32> wakeEventType{0};
std::atomic<bool> wakePending{false};

void WakeWindow() {
  Uint32 type = wakeEventType.load();
  if (type == 0 || wakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

// A GPU the graphics drivers can use: a DRM render node or the NVIDIA driver's device.
bool HasGpu() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

// CPU seconds of the calling thread.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// When SDL opens the X input method, libX11 parses the locale's whole Compose file (half a
// megabyte, some 8 ms of every start) unless it finds its cache of it, which it keeps, for users
// other than root, in the folder XCOMPOSECACHE names. Without the user's own choice, that is a
// folder in our cache, named only while SDL starts (the programs we start get the environment as
// it was). Returns whether it set the variable.
bool UseComposeCache(const std::string& applicationId) {
  if (SDL_getenv("XCOMPOSECACHE") || geteuid() == 0) return false;
  const char* cache = SDL_getenv("XDG_CACHE_HOME");
  const char* home = SDL_getenv("HOME");
  std::filesystem::path base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else if (home && home[0] == '/') {
    base = std::filesystem::path(home) / ".cache";
  } else {
    return false;
  }
  std::filesystem::path folder = base / applicationId / "compose";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && setenv("XCOMPOSECACHE", folder.c_str(), 0) == 0;
}

}  // namespace

Host::SdlSession::SdlSession(bool video, const std::string& windowClass) {
  // Without a session bus, D-Bus would try to start one (an exec of dbus-launch along PATH) the
  // first time SDL asks for it; nothing here needs one that is not already running.
  const char* bus = SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  if ((!bus || !*bus) && !(runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  }
  // Touches are handled as touches; SDL's mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (video) {
    ChooseWindowClass(windowClass);
    bool composeCache = UseComposeCache(windowClass);
    int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (composeCache) unsetenv("XCOMPOSECACHE");
    ForgetWindowClassChoice();
    if (started != 0) {
      std::string why = SDL_GetError();
      SDL_Quit();
      throw NoDisplayError("No display available (" + why + "); run with --headless");
    }
    // SDL falls back to its offscreen driver when there is no display; a window there would
    // show nobody anything, so only an explicit SDL_VIDEODRIVER choice may use it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (!chosen || driver != chosen)) {
      SDL_Quit();
      throw NoDisplayError("No display available; run with --headless");
    }
  } else if (SDL_Init(0) != 0) {
    throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
  }
}

Host::SdlSession::~SdlSession() {
  if (TTF_WasInit()) TTF_Quit();
  SDL_Quit();
}

Host::Host(HostOptions hostOptions)
    : options(std::move(hostOptions)),
      session(!options.headless, options.windowClass),
      audio(!options.headless, options.audioCapture),
      pacer(options.fps) {
  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (options.headless) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("Offscreen surface: ") + SDL_GetError());
    sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    if (!sdlRenderer) throw std::runtime_error(std::string("Software renderer: ") + SDL_GetError());
  } else {
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw NoDisplayError(std::string("The window cannot be opened (") + SDL_GetError() + "); run with --headless");
    handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    const char* chosenRenderer = SDL_getenv("SDL_RENDER_DRIVER");
    if ((!chosenRenderer || !*chosenRenderer) && !HasGpu()) {
      // Without a GPU an "accelerated" renderer is a software OpenGL: slower than SDL's own
      // software renderer and tens of megabytes of code and threads more. The window surface
      // then goes to the X server directly, not through OpenGL either.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer) {
      engine::Log::Info(std::string("No hardware renderer, drawing in software -> ") + SDL_GetError());
      sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer) throw std::runtime_error(std::string("Renderer: ") + SDL_GetError());
    // After the renderer: an OpenGL renderer makes SDL recreate the X window, whose new size hints
    // would no longer carry the minimum the window manager enforces.
    SDL_SetWindowMinimumSize(window, HostOptions::MinimumWidth, HostOptions::MinimumHeight);
    if (std::string done = CompleteStartup(window); !done.empty()) engine::Log::Info("Launch completed -> " + done);
    wakeEventType = SDL_RegisterEvents(1);
    if (wakeEventType == static_cast<Uint32>(-1)) wakeEventType = 0;
    engine::MainLoopDispatcher::SetWakeUp(&WakeWindow);
  }
  SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
  // SDL's software renderer keeps the last frame on its surface, so a frame draws only what
  // changed; a GPU renderer's back buffer is undefined after presenting, so it draws everything.
  SDL_RendererInfo info{};
  damageDrawing = options.damageDrawing && SDL_GetRendererInfo(sdlRenderer, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  std::filesystem::path bold = options.fontBold;
  fonts = std::make_shared<FontCache>(options.font, bold);
  engine::SetTextMeasurer(std::make_shared<TtfTextMeasurer>(fonts));
  renderer = std::make_unique<UiRenderer>(sdlRenderer, fonts, nullptr);
  if (damageDrawing) {
    renderer->SetTargetSurface([this] { return window ? SDL_GetWindowSurface(window) : surface; });
  }
  overlay = std::make_unique<ImGuiOverlay>(sdlRenderer, options.font);
  UpdateScreen();
}

// The window manager keeps the window at its minimum from the size hints; where none does (no
// window manager, or one that ignores the hints) the window grows back by itself.
void Host::KeepMinimumSize() {
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w < HostOptions::MinimumWidth || h < HostOptions::MinimumHeight) {
    SDL_SetWindowSize(window, std::max(w, HostOptions::MinimumWidth), std::max(h, HostOptions::MinimumHeight));
  }
}

// The same picture as the desktop icon; a window without one still works, so a missing file is only logged.
void Host::SetWindowIcon() {
  if (options.icon.empty()) return;
  Picture picture;
  try {
    picture = Picture::LoadPng(options.icon);
  } catch (const std::exception& error) {
    engine::Log::Warning("The window icon cannot be read -> " + std::string(error.what()));
    return;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                         picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) {
    engine::Log::Warning("The window icon cannot be read -> " + options.icon.string() + ": " + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

Host::~Host() {
  if (window) {
    engine::MainLoopDispatcher::SetWakeUp(nullptr);
    wakeEventType = 0;
  }
  Detach();
  audio.Finish();
  overlay.reset();
  renderer.reset();
  engine::SetTextMeasurer(nullptr);
  fonts.reset();
  if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
  if (surface) SDL_FreeSurface(surface);
  if (handCursor) SDL_FreeCursor(handCursor);
  if (window) SDL_DestroyWindow(window);
}

engine::Vec2 Host::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Host::UpdateScreen() {
  engine::Vec2 size = ScreenSize();
  engine::ScreenMetrics& screen = engine::Screen();
  screen.width = size.x;
  screen.height = size.y;
  screen.safeArea = {0, 0, size.x, size.y};
  mapper.SetOutputSize(size);
  if (window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) mapper.SetPixelScale({size.x / static_cast<float>(w), size.y / static_cast<float>(h)});
  }
}

void Host::Attach(engine::MainLoop& target, UiRenderer::FileResolver files) {
  Detach();
  loop = &target;
  drawnSignature.reset();
  *hookTarget = &target;
  renderer->SetFileResolver(std::move(files));
  UpdateScreen();
  std::weak_ptr<engine::MainLoop*> weak = hookTarget;
  engine::MainLoop* self = &target;
  // A full-screen layer (a test ad) has every key, and the wheel, before anything else sees them.
  target.AddFrameHook(engine::FramePhase::Input, [this, weak, self] {
    auto alive = weak.lock();
    if (!alive || *alive != self) return;
    engine::Input& input = self->GetInput();
    if (!layers.HandleKeys(input.KeyEvents(), ScreenSize())) return;
    input.ClaimKeyboardAndWheel();
    // A press that began before the layer came up ends here: its release must not click what
    // lies under the layer.
    if (engine::UiSystem* ui = engine::UiSystem::Instance(); ui && ui->PointerDown()) ui->CancelPointer();
  });
  // Before the UI system's own event step: overlay layers get first say on every pointer event.
  target.AddFrameHook(engine::FramePhase::UiEvents, [this, weak, self] {
    auto alive = weak.lock();
    if (!alive || *alive != self) return;
    if (engine::UiSystem* ui = engine::UiSystem::Instance(); ui && !ui->overlayClaims) {
      ui->overlayClaims = [this](const engine::PointerEvent& event) { return ClaimPointer(event.phase, event.position); };
      ui->overlayCovers = [this](engine::Vec2 position) { return layers.Covers(position, ScreenSize()); };
      ui->keyboardElsewhere = [this] { return !overlay->FocusedControl().empty(); };
      ui->trackHover = window != nullptr;
    }
  });
  target.AddFrameHook(engine::FramePhase::Render, [this, weak, self] {
    auto alive = weak.lock();
    if (alive && *alive == self) RenderFrame();
  });
}

void Host::Detach() {
  if (!loop) return;
  engine::ClearNotice();
  if (engine::UiSystem* ui = engine::UiSystem::Instance()) {
    ui->overlayClaims = nullptr;
    ui->overlayCovers = nullptr;
    ui->keyboardElsewhere = nullptr;
  }
  *hookTarget = nullptr;
  loop = nullptr;
}

bool Host::ClaimPointer(engine::PointerPhase phase, engine::Vec2 position) {
  return layers.HandlePointer(phase, position, ScreenSize());
}

bool Host::PumpEvents() {
  if (!window) return true;
  if (firstPresentClockMs && !startupFinished) {
    // What the first frame does not need comes with the second: the icon (the window manager
    // takes it whenever it comes) and the audio device (PulseAudio or ALSA set-up).
    startupFinished = true;
    SetWindowIcon();
    audio.OpenDevice();
  }
  bool keepRunning = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // A dropped file's name is ours to free, whether a loop takes it or not.
    if (event.type == SDL_DROPFILE && event.drop.file) {
      if (loop) loop->GetInput().QueueDroppedFile(event.drop.file);
      SDL_free(event.drop.file);
      event.drop.file = nullptr;
    }
    if (!loop) continue;
    engine::Input& input = loop->GetInput();
    auto result = mapper.Map(event, input, [&input](engine::PointerPhase phase, engine::Vec2 at) {
      input.QueuePointer(phase, at);
    });
    if (result == InputMapper::Result::Quit) keepRunning = false;
    if (result == InputMapper::Result::Resized) {
      KeepMinimumSize();
      UpdateScreen();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        engine::Log::Debug("Window size -> " + std::to_string(event.window.data1) + " x " + std::to_string(event.window.data2));
      }
    }
    if (result == InputMapper::Result::ToggleFullScreen) ToggleFullScreen();
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
      if (engine::UiSystem* ui = engine::UiSystem::Instance()) ui->PointerLeft();
    }
    // Pointer moves alone change only what the tree or a layer shows, which the frame digest
    // sees; anything else from the window (exposure, focus, size, presses, keys) draws anew.
    // A wake-up only ends the sleep: the posted work shows through the digest if it changes anything.
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          // What was on the screen is gone or no longer matches the surface.
          renderer->Forget();
          break;
        default:
          break;
      }
    }
    if (event.type == wakeEventType.load()) {
      wakePending = false;
    } else if (event.type != SDL_MOUSEMOTION && event.type != SDL_FINGERMOTION) {
      engine::Invalidate();
    }
  }
  return keepRunning;
}

void Host::Raise() {
  if (!window) return;
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
  engine::Invalidate();
}

void Host::ToggleFullScreen() {
  if (!window) return;
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::Log::Warning(std::string("Full screen cannot be switched -> ") + SDL_GetError());
  } else {
    engine::Log::Info(std::string("Full screen -> ") + (full ? "off" : "on"));
  }
  UpdateScreen();
}

void Host::UpdateCursor() {
  if (!window || !handCursor) return;
  engine::UiSystem* ui = engine::UiSystem::Instance();
  bool hand = ui && ui->Hovered();
  if (hand == handShown) return;
  handShown = hand;
  SDL_SetCursor(hand ? handCursor : SDL_GetDefaultCursor());
}

void Host::DrawInteraction() {
  const engine::UiSystem* ui = engine::UiSystem::Instance();
  if (!ui) return;
  // Sizes follow the window's height, as the canvas does.
  float unit = ScreenSize().y / 1920.0f;
  auto round = [](const engine::SceneObject& object) {
    const auto* selectable = object.GetComponent<engine::Selectable>();
    return selectable && selectable->Round();
  };
  if (const engine::SceneObject* hovered = ui->Hovered()) {
    if (const std::optional<UiRenderer::Place>& place = renderer->NotedPlace()) {
      // Where and as the item was drawn: over a scrolled item the mark moves with its pixels.
      renderer->ClipPainter(place->clip);
      InteractionMarks::DrawHover(*renderer, place->rect, round(*hovered));
      renderer->ClipPainter(std::nullopt);
    } else {
      engine::Rect area = ui->VisibleScreenRect(*hovered);
      InteractionMarks::DrawHover(*renderer, {area.x, area.y, area.width, area.height}, round(*hovered));
    }
  }
  if (const engine::SceneObject* focused = ui->Focus().Focused()) {
    engine::Rect area = ui->VisibleScreenRect(*focused);
    InteractionMarks::DrawFocusRing(*renderer, {area.x, area.y, area.width, area.height}, round(*focused),
                                    std::max(2.0f, 4 * unit));
  }
}

void Host::DrawAll(bool damageOnly) {
  renderer->BeginFrame();
  const engine::UiSystem* ui = engine::UiSystem::Instance();
  renderer->NotePlaceOf(ui ? ui->Hovered() : nullptr);
  renderer->DrawTree(ui);
  DrawInteraction();
  layers.Draw(*renderer);
  renderer->External(overlay->DrawBounds(), overlay->DrawSignature(), [this] { overlay->Render(); });
  const std::vector<SDL_Rect>& changed = renderer->Finish(damageOnly);
  presentRects.assign(changed.begin(), changed.end());
}

bool Host::FrameDiffers() {
  engine::SignatureHasher hash;
  engine::UiSystem* ui = engine::UiSystem::Instance();
  hash.Add(ui ? ui->DrawSignature() : 0);
  // The hover highlight and the focus ring are drawn over the tree.
  hash.Add(ui ? ui->InteractionSerial() : 0);
  hash.Add(layers.DrawSignature(ScreenSize()));
  hash.Add(overlay->DrawSignature());
  std::uint64_t generation = engine::RedrawGeneration();
  bool differs = !drawnSignature || *drawnSignature != hash.Value() || drawnGeneration != generation;
  drawnSignature = hash.Value();
  drawnGeneration = generation;
  return differs;
}

void Host::RenderFrame() {
  UpdateScreen();
  // The overlay passes run every frame: the application reads its events there.
  overlay->RunFrame(*loop, ScreenSize());
  UpdateCursor();
  drawnThisFrame = options.headless && !options.drawWhenChanged ? options.renderEveryFrame : FrameDiffers();
  if (drawnThisFrame) {
    drawStarted = ThreadCpuSeconds();
    DrawAll(damageDrawing);
    renderer->EndFrame();
    ++framesDrawn;
  }
  audio.Frame(loop->GetScene(), loop->GetTime().deltaTime);
}

void Host::EndFrame() {
  if (!window) return;
  if (drawnThisFrame) {
    Present();
    if (!firstPresentClockMs) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      firstPresentClockMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    char text[96];
    std::snprintf(text, sizeof text, "Frame drawn -> %llu, %.3f ms", static_cast<unsigned long long>(framesDrawn),
                  (ThreadCpuSeconds() - drawStarted) * 1e3);
    engine::Log::Debug(text);
    pacer.Wait();
  } else {
    SleepUntilDue();
  }
  drawnThisFrame = false;
}

void Host::Present() {
  if (!damageDrawing) {
    SDL_RenderPresent(sdlRenderer);
    return;
  }
  // The software renderer draws into the window surface; only what changed goes to the screen.
  SDL_RenderFlush(sdlRenderer);
  if (presentRects.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(window, presentRects.data(), static_cast<int>(presentRects.size())) != 0) {
    SDL_UpdateWindowSurface(window);
  }
}

void Host::SleepUntilDue() {
  // A simulated clock (a flow in a window) steps by frames, not by seconds: keep the frame rate.
  if (!loop || loop->GetTime().simulated) {
    pacer.Wait();
    return;
  }
  double period = std::chrono::duration<double>(pacer.Period()).count();
  std::optional<double> seconds;
  if (std::optional<double> due = loop->NextDue()) seconds = *due - loop->GetTime().time;
  // Work posted while this frame ran is due now; work posted later wakes the window itself.
  if (engine::MainLoopDispatcher* dispatcher = engine::MainLoopDispatcher::Instance(); dispatcher && dispatcher->Pending() > 0) {
    seconds = 0;
  }
  // A sound that plays needs its queue topped up every frame.
  if (audio.Playing(loop->GetScene())) seconds = 0;
  // Never faster than the frame rate.
  if (seconds) seconds = std::max(*seconds, period);
  auto start = std::chrono::steady_clock::now();
  // Peeks only: the events stay queued for PumpEvents. With nothing scheduled only an event (input,
  // the window, a post from another thread) ends the wait.
  if (seconds) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(std::ceil(*seconds * 1000), 2e9)));
  } else {
    SDL_WaitEvent(nullptr);
  }
  ++sleeps;
  loop->GetClock().Slept(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

Picture Host::Capture() {
  // The back buffer of a window is undefined after presenting, so the picture is always drawn
  // afresh from the current state.
  DrawAll(false);
  return ReadPixels();
}

Picture Host::ReadPixels() {
  engine::Vec2 size = ScreenSize();
  Picture picture = Picture::Blank(static_cast<int>(size.x), static_cast<int>(size.y));
  if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), picture.width * 4) != 0) {
    engine::Log::Error(std::string("The frame cannot be read back -> ") + SDL_GetError());
    picture.pixels.assign(picture.pixels.size(), 0);
  }
  return picture;
}

Picture Host::Shown() {
  SDL_RenderFlush(sdlRenderer);
  return ReadPixels();
}

bool Host::SaveScreenshot(const std::filesystem::path& file) {
  try {
    Capture().SavePng(file);
    engine::Log::Info("Screenshot written -> " + file.string());
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(error.what());
    return false;
  }
}

}  // namespace host

/*
 * Draws the test ad, the banner and the rating dialog, and forwards taps on them to the platform
 * SDK objects. The layers hold no state of their own: they ask the SDK singletons what is showing,
 * so a layer appears and vanishes with the SDK's state. Drawing and Elements() take the button,
 * banner and card areas from the same helpers, which keeps what is tapped in step with what is
 * painted. The constructor registers each layer with its order, and the registrations must go
 * before the layers do.
 */
#include "host/StandInLayers.h"

#include <cmath>
#include <string>

#include "platform/AdMobSdk.h"
#include "platform/ReviewSdk.h"
#include "platform/VantorSdk.h"

namespace host {
namespace {

using engine::Color;
using engine::OverlayRect;

constexpr Color Backdrop{0.06f, 0.07f, 0.12f, 0.97f};
constexpr Color Panel{0.15f, 0.17f, 0.28f, 1.0f};
constexpr Color Accent{0.24f, 0.86f, 0.52f, 1.0f};
constexpr Color Text{1, 1, 1, 1};
constexpr Color Muted{0.7f, 0.72f, 0.8f, 1.0f};

// Sizes follow the window's height so the layers look the same at any scale as the canvas does.
float Unit(engine::Vec2 screen) { return screen.y / 1920.0f; }

// On a 1080x1920 screen this is {924, 36, 120, 120}, 36 units from the top and right edges.
OverlayRect CloseButtonArea(engine::Vec2 screen) {
  float u = Unit(screen);
  float size = 120 * u;
  return {screen.x - size - 36 * u, 36 * u, size, size};
}

OverlayRect BannerArea(engine::Vec2 screen) {
  float height = 150 * Unit(screen);
  return {0, screen.y - height, screen.x, height};
}

// The network that shows a full-screen ad now, if any.
platform::AdNetworkStandIn* ShowingNetwork() {
  // The casts give the list one element type. A null instance is skipped, and AdMobSdk wins if
  // both networks show an ad.
  for (platform::AdNetworkStandIn* network :
       {static_cast<platform::AdNetworkStandIn*>(platform::AdMobSdk::Instance()),
        static_cast<platform::AdNetworkStandIn*>(platform::VantorSdk::Instance())}) {
    if (network && network->ShowingAd()) return network;
  }
  return nullptr;
}

class TestAdLayer final : public OverlayLayer {
 public:
  bool Visible() const override { return ShowingNetwork() != nullptr; }
  bool Modal() const override { return true; }

  void Draw(OverlayPainter& painter) override {
    platform::AdNetworkStandIn* network = ShowingNetwork();
    if (!network) return;
    const platform::TestAdState& ad = *network->ShowingAd();
    engine::Vec2 screen = painter.ScreenSize();
    float u = Unit(screen);
    painter.FillRect({0, 0, screen.x, screen.y}, Backdrop);
    OverlayRect card{80 * u, screen.y * 0.3f, screen.x - 160 * u, screen.y * 0.34f};
    painter.FillRect(card, Panel);
    painter.FrameRect(card, Accent, 4 * u);
    painter.Text({card.x, card.y + 40 * u, card.width, 110 * u}, "Test ad", 88 * u, Text, engine::TextAnchor::MiddleCenter,
                 true);
    std::string kind = network->Network() + " · " + std::string(platform::AdFormatName(ad.format));
    painter.Text({card.x, card.y + 170 * u, card.width, 60 * u}, kind, 44 * u, Muted);
    painter.Text({card.x, card.y + 240 * u, card.width, 60 * u}, ad.unit, 32 * u, Muted);
    // Frame time is a sum of float steps; a hair above a whole second must not read as one more.
    double left = network->SecondsLeft();
    // With 3.0000002 seconds left this shows 3, where a bare ceil would show 4; 2.4 also shows 3.
    std::string countdown = left > 0 ? "Closes in " + std::to_string(static_cast<int>(std::ceil(left - 1e-6))) + " s"
                                     : "Tap × to close";
    painter.Text({card.x, card.y + card.height - 130 * u, card.width, 80 * u}, countdown, 48 * u, Text);
    OverlayRect close = CloseButtonArea(screen);
    painter.FillRect(close, Panel);
    painter.FrameRect(close, Text, 3 * u);
    painter.Text(close, "×", 80 * u, Text);
  }

  std::vector<OverlayElement> Elements(engine::Vec2 screen) const override {
    if (!ShowingNetwork()) return {};
    // The close button must come after the full-screen area, because hit testing runs from the
    // back of the list; the other way round, the area would take every press on it. It is also the
    // only focusable element, so Tab lands on it and Enter or Space taps it.
    return {{"TestAd", "Test ad", {0, 0, screen.x, screen.y}}, {"TestAd/closeButton", "×", CloseButtonArea(screen), true}};
  }

  void OnTap(const std::string& elementId) override {
    // Taps on the rest of the ad arrive as `TestAd` and end here. The countdown is not consulted,
    // so Close() is called even while seconds are left.
    if (elementId != "TestAd/closeButton") return;
    if (platform::AdNetworkStandIn* network = ShowingNetwork()) network->Close();
  }
};

// Not modal, so presses outside the strip go on to the layers below and the canvas.
class BannerLayer final : public OverlayLayer {
 public:
  bool Visible() const override { return ShowingBanner() != nullptr; }

  void Draw(OverlayPainter& painter) override {
    platform::AdNetworkStandIn* network = ShowingBanner();
    if (!network) return;
    engine::Vec2 screen = painter.ScreenSize();
    float u = Unit(screen);
    OverlayRect strip = BannerArea(screen);
    painter.FillRect(strip, Panel);
    painter.FillRect({strip.x, strip.y, strip.width, 4 * u}, Accent);
    painter.Text(strip, "Test banner · " + network->Network(), 40 * u, Text);
  }

  std::vector<OverlayElement> Elements(engine::Vec2 screen) const override {
    if (!ShowingBanner()) return {};
    return {{"TestBanner", "Test banner", BannerArea(screen)}};
  }

  void OnTap(const std::string& elementId) override {
    if (elementId != "TestBanner") return;
    platform::AdMobSdk* admob = platform::AdMobSdk::Instance();
    // Clicks are passed on for AdMobSdk alone; a tap on a VantorSdk banner is kept from the canvas
    // but does nothing.
    if (admob && admob->BannerVisible()) admob->ClickBanner();
  }

 private:
  static platform::AdNetworkStandIn* ShowingBanner() {
    // AdMobSdk is asked first, so its banner is the one shown when both networks have one up.
    if (platform::AdMobSdk* admob = platform::AdMobSdk::Instance(); admob && admob->BannerVisible()) return admob;
    if (platform::VantorSdk* vantor = platform::VantorSdk::Instance(); vantor && vantor->BannerVisible()) return vantor;
    return nullptr;
  }
};

class ReviewDialogLayer final : public OverlayLayer {
 public:
  bool Visible() const override { return Dialog() != nullptr; }
  bool Modal() const override { return true; }

  void Draw(OverlayPainter& painter) override {
    if (!Dialog()) return;
    engine::Vec2 screen = painter.ScreenSize();
    float u = Unit(screen);
    painter.FillRect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.55f});
    OverlayRect card = Card(screen);
    painter.FillRect(card, Panel);
    painter.Text({card.x, card.y + 40 * u, card.width, 90 * u}, "Rate ModBay", 60 * u, Text,
                 engine::TextAnchor::MiddleCenter, true);
    painter.Text({card.x, card.y + 150 * u, card.width, 90 * u}, "★ ★ ★ ★ ★", 72 * u, Accent);
    OverlayRect close = DialogClose(screen);
    painter.FillRect(close, Accent);
    painter.Text(close, "Not now", 44 * u, Backdrop);
  }

  std::vector<OverlayElement> Elements(engine::Vec2 screen) const override {
    if (!Dialog()) return {};
    // The card comes first and the button inside it last, so that the button wins the hit test.
    // Presses outside the card match no element, yet the modal layer still takes them.
    return {{"ReviewDialog", "Rate ModBay", Card(screen)},
            {std::string(platform::ReviewSdk::CloseButtonId), "Not now", DialogClose(screen), true}};
  }

  void OnTap(const std::string& elementId) override {
    if (elementId != platform::ReviewSdk::CloseButtonId) return;
    if (platform::ReviewSdk* sdk = Dialog()) sdk->Close();
  }

 private:
  static platform::ReviewSdk* Dialog() {
    platform::ReviewSdk* sdk = platform::ReviewSdk::Instance();
    return sdk && sdk->DialogVisible() ? sdk : nullptr;
  }
  static OverlayRect Card(engine::Vec2 screen) {
    float u = Unit(screen);
    return {120 * u, screen.y * 0.36f, screen.x - 240 * u, 420 * u};
  }
  static OverlayRect DialogClose(engine::Vec2 screen) {
    OverlayRect card = Card(screen);
    float u = Unit(screen);
    // On a 1080x1920 screen the card is {120, 691.2, 840, 420}, so the button is {340, 981.2, 400,
    // 100}: centred, 30 units above the card's lower edge.
    return {card.x + card.width / 2 - 200 * u, card.y + card.height - 130 * u, 400 * u, 100 * u};
  }
};

}  // namespace

StandInLayers::StandInLayers(OverlayLayers& layers) {
  // The banner sits lowest; a full-screen ad and the rating dialog cover it.
  owned.push_back(std::make_unique<BannerLayer>());
  // The registry keeps the layer's address, which stays valid when `owned` grows because the
  // vector holds pointers.
  registrations.push_back(layers.Add(*owned.back(), 10));
  owned.push_back(std::make_unique<TestAdLayer>());
  registrations.push_back(layers.Add(*owned.back(), 20));
  owned.push_back(std::make_unique<ReviewDialogLayer>());
  registrations.push_back(layers.Add(*owned.back(), 30));
}

// Unregistering first keeps the registry from holding pointers to destroyed layers, whatever order
// the members are declared in.
StandInLayers::~StandInLayers() { registrations.clear(); }

}  // namespace host

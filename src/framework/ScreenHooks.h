#pragma once
// What the window manager asks of particular screens beyond the base screen operations. A concrete
// screen controller derives from its controller base and from the matching hook, for example
//   class UniversalMessageController : public BaseScreenController, public MessagePopupHook
// The window manager's view holds the controllers by their base type; the layout reference is
// accepted only when the referenced object's controller also offers the hook.
#include <string>

#include "engine/Signal.h"

namespace app {

// The consent screen: the continuation run after the user accepts (the OnConsentClose property).
class ConsentScreenHook {
 public:
  virtual ~ConsentScreenHook() = default;
  virtual engine::Action OnConsentClose() const = 0;
  virtual void SetOnConsentClose(engine::Action value) = 0;
};

// The install screen: the mod it is about to install (-1 keeps the previous one).
class InstallScreenHook {
 public:
  virtual ~InstallScreenHook() = default;
  virtual void Initialize(int id) = 0;
};

// The one-button message popup.
class MessagePopupHook {
 public:
  virtual ~MessagePopupHook() = default;
  virtual void SetMessage(const std::string& text) = 0;
};

// The supported-versions popup: fills its text for a mod and shows itself.
class VersionsPopupHook {
 public:
  virtual ~VersionsPopupHook() = default;
  virtual void Show(int id) = 0;
};

// The watch-ad offer: stores both callbacks (either may be empty) and shows itself.
class WatchAdPopupHook {
 public:
  virtual ~WatchAdPopupHook() = default;
  virtual void Show(engine::Action shownCallback, engine::Action closedCallback) = 0;
};

// The one description screen that shows whichever mod is opened: binds itself to mod `id`
// (texts, pictures, its name AppDescriptionScreen_<id>); false for an id outside the catalogue.
class DescriptionScreenHook {
 public:
  virtual ~DescriptionScreenHook() = default;
  virtual bool BindToMod(int id) = 0;
};

// The settings popup: brings its language pager to the current locale after being shown.
class SettingsPopupHook {
 public:
  virtual ~SettingsPopupHook() = default;
  virtual void UpdatePopup() = 0;
};

}  // namespace app

/*
 * Binds the view's screen references to their names in the layout. Plain fields are handed to the
 * visitor as they are, while screens that need a hook go through HookedScreenField, which
 * describes to the visitor how to find a fitting component and how to store it. The window manager
 * can therefore cast such a controller to its hook later.
 */
#include "framework/WindowsManagerView.h"

#include <string>
#include <string_view>

#include "engine/SceneObject.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ScreenHooks.h"

namespace app {
namespace {

// A reference to the controller of type Base on an object that also offers Hook; `expected` names
// the controller the layout should point at, for the loader's messages.
template <class Base, class Hook>
void HookedScreenField(engine::FieldVisitor& visitor, std::string_view name, Base*& ref, std::string expected) {
  // The slot carries the hook type and the expected name, then a finder, a setter and the current
  // reference.
  engine::ComponentRefSlot slot{
      typeid(Hook), std::move(expected),
      [](engine::SceneObject& object) -> engine::Component* {
        for (const auto& component : object.Components()) {
          // One component must be both Base and Hook; two components that each offer one do not
          // count. The first match in component order wins, and null means the object does not
          // fit.
          if (dynamic_cast<Base*>(component.get()) && dynamic_cast<Hook*>(component.get())) return component.get();
        }
        return nullptr;
      },
      [&ref](engine::Component* component) { ref = dynamic_cast<Base*>(component); }, ref};
  visitor.ComponentRef(name, slot);
}

}  // namespace

void WindowsManagerView::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("privacyPolicyScreenController", privacyPolicyScreenController);
  HookedScreenField<BaseScreenController, ConsentScreenHook>(visitor, "consentScreenController",
                                                              consentScreenController, "ConsentScreenController");
  visitor.Field("modSelectionScreemController", modSelectionScreemController);
  // The position in this list is the mod id, so reordering the entries changes which screen a mod
  // opens.
  visitor.Field("appDescriptionScreens", appDescriptionScreens);
  HookedScreenField<BaseScreenControllerWithClose, DescriptionScreenHook>(
      visitor, "appDescriptionScreen", appDescriptionScreen, "AppDescriptionScreenController");
  HookedScreenField<BaseScreenController, WatchAdPopupHook>(visitor, "watchAdScreenController",
                                                             watchAdScreenController, "WatchAdScreenController");
  HookedScreenField<BaseScreenControllerWithClose, VersionsPopupHook>(
      visitor, "versionsPopupController", versionsPopupController, "VersionsPopupController");
  visitor.Field("helpScreenController", helpScreenController);
  visitor.Field("savingScreenController", savingScreenController);
  HookedScreenField<BaseScreenController, InstallScreenHook>(visitor, "installModScreenController",
                                                              installModScreenController, "InstallScreenController");
  HookedScreenField<BaseScreenController, MessagePopupHook>(visitor, "universalMessageController",
                                                             universalMessageController, "UniversalMessageController");
  HookedScreenField<BaseScreenControllerWithClose, SettingsPopupHook>(
      visitor, "languagePopupController", languagePopupController, "SettingsPageController");
}

}  // namespace app

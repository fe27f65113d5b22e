/*
 * Connects the two library pages to their layout elements and reports gaps. Each view works in two
 * steps: VisitFields offers its pointers to a visitor under fixed names, and OnCreate then tests
 * those pointers, so the check means something only once the fields have been filled. The row
 * templates are tested apart from the elements. No taps are handled and no rows are built here.
 */
#include "screens/mods/LibraryScreenView.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ScreenElements.h"

namespace app {

// The base class goes first so that its own fields are visited too. Each string is the name the
// visitor knows a pointer by, so renaming one means renaming it wherever the layout data uses it.
void LibraryScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("searchText", searchText);
  visitor.Field("statusText", statusText);
  visitor.Field("filterAll", filterAll);
  visitor.Field("filterBehavior", filterBehavior);
  visitor.Field("filterResource", filterResource);
  visitor.Field("filterSkin", filterSkin);
  visitor.Field("locationsButton", locationsButton);
  visitor.Field("emptyButton", emptyButton);
  visitor.Field("list", list);
  visitor.Field("itemTemplate", itemTemplate);
}

void LibraryScreenView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  // Each name is paired with its pointer so that a report can say which element is absent. A new
  // element needs an entry here as well as in VisitFields, or its absence goes unreported.
  ReportMissingElements(*this, {{"searchText", searchText},
                                {"statusText", statusText},
                                {"filterAll", filterAll},
                                {"filterBehavior", filterBehavior},
                                {"filterResource", filterResource},
                                {"filterSkin", filterSkin},
                                {"locationsButton", locationsButton},
                                {"emptyButton", emptyButton},
                                {"list", list}});
  // The template is a shared asset, not an element of the page, so it gets its own test. A missing
  // one is only logged, and creation carries on.
  if (!itemTemplate) engine::Log::Error("Library screen without its item template -> " + Object().Path());
}

void LibraryPackScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("iconImage", iconImage);
  visitor.Field("nameText", nameText);
  visitor.Field("infoText", infoText);
  visitor.Field("descriptionText", descriptionText);
  visitor.Field("dependenciesText", dependenciesText);
  visitor.Field("statusText", statusText);
  visitor.Field("worldsNote", worldsNote);
  visitor.Field("removeButton", removeButton);
  visitor.Field("restoreButton", restoreButton);
  visitor.Field("updateButton", updateButton);
  visitor.Field("openFolderButton", openFolderButton);
  visitor.Field("conflictButton", conflictButton);
  visitor.Field("worlds", worlds);
  visitor.Field("worldTemplate", worldTemplate);
}

// Same order as the list page: base creation, then the elements, then the template.
void LibraryPackScreenView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  ReportMissingElements(*this, {{"iconImage", iconImage},
                                {"nameText", nameText},
                                {"infoText", infoText},
                                {"descriptionText", descriptionText},
                                {"dependenciesText", dependenciesText},
                                {"statusText", statusText},
                                {"worldsNote", worldsNote},
                                {"removeButton", removeButton},
                                {"restoreButton", restoreButton},
                                {"updateButton", updateButton},
                                {"openFolderButton", openFolderButton},
                                {"conflictButton", conflictButton},
                                {"worlds", worlds}});
  // The object's path is part of the message, which tells apart several layouts using this view.
  if (!worldTemplate) engine::Log::Error("Pack page without its world row template -> " + Object().Path());
}

}  // namespace app

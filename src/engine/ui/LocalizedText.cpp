/*
 * Writes a string table entry into the label beside it, and does so again when the key, table or
 * selected locale changes while the component is enabled.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/MainLoop.h"
#include "engine/ui/Label.h"

namespace engine {

void LocalizedText::SetKey(std::string value) {
  key = std::move(value);
  if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::SetTable(std::string value) {
  table = std::move(value);
  if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
  Label* label = Object().GetComponent<Label>();
  // With an empty key the label keeps the text it has.
  if (!label || key.empty()) return;
  label->SetText(Loop().Locales().GetString(table, key));
}

void LocalizedText::OnEnable() {
  // The flag stops a repeated enable from adding a second listener, which would overwrite the
  // token needed to remove the first.
  if (!subscribed) {
    token = Loop().Locales().SelectedLocaleChanged.AddListener([this](Locale*) { Refresh(); });
    subscribed = true;
  }
  Refresh();
}

void LocalizedText::OnDisable() {
  if (subscribed) Loop().Locales().SelectedLocaleChanged.RemoveListener(token);
  subscribed = false;
}

void LocalizedText::VisitFields(FieldVisitor& visitor) {
  visitor.Field("key", key);
  visitor.Field("table", table);
}

}  // namespace engine

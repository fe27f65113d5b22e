#pragma once
// Binds the label on the same object to a key of a string table ("Translations" by default): the
// text follows the selected locale while the object is enabled and is refreshed when it is enabled.
#include <string>

#include "engine/Localization.h"
#include "engine/Signal.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Label;

class LocalizedText : public UiBehaviour {
 public:
  const std::string& Key() const { return key; }
  void SetKey(std::string value);
  const std::string& Table() const { return table; }
  void SetTable(std::string value);
  // Puts the current locale's entry into the label.
  void Refresh();

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string key;
  std::string table = Localization::DefaultTable;
  ListenerToken token = 0;
  bool subscribed = false;
};

}  // namespace engine

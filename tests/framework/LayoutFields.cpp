/*
 * Sets one field by running a component's own field listing past a visitor that compares names.
 * SetField builds the visitor, lets VisitFields call it for the listed fields and afterwards
 * checks that a match was seen. Plain values are written straight into the component, while
 * component references go through the look-up their slot brings along. A value of the wrong type
 * for the field ends in std::bad_variant_access from std::get.
 */
#include "LayoutFields.h"

#include <stdexcept>

#include "engine/SceneObject.h"

namespace fixture {
namespace {

class FieldSetter : public engine::FieldVisitor {
 public:
  FieldSetter(const std::string& name, FieldValue& value) : name(name), value(value) {}
  bool found = false;

  void Field(std::string_view field, bool& target) override { Assign(field, target); }
  void Field(std::string_view field, int& target) override { Assign(field, target); }
  void Field(std::string_view field, std::string& target) override { Assign(field, target); }
  void Field(std::string_view field, engine::SceneObject*& target) override { Assign(field, target); }
  void Field(std::string_view field, std::vector<engine::SceneObject*>& target) override { Assign(field, target); }
  void Field(std::string_view field, float&) override { Unsupported(field); }
  void Field(std::string_view field, engine::Vec2&) override { Unsupported(field); }
  void Field(std::string_view field, engine::Vec3&) override { Unsupported(field); }
  void Field(std::string_view field, engine::Color&) override { Unsupported(field); }
  void Field(std::string_view field, std::vector<std::string>&) override { Unsupported(field); }
  void Field(std::string_view field, std::vector<float>&) override { Unsupported(field); }
  void Asset(std::string_view field, engine::AssetSlot&) override { Unsupported(field); }
  void Event(std::string_view field, engine::Signal<>&) override { Unsupported(field); }

  void ComponentRef(std::string_view field, engine::ComponentRefSlot& slot) override {
    if (field != name) return;
    found = true;
    slot.assign(Resolve(std::get<engine::SceneObject*>(value), slot));
  }

  // The objects are passed on one by one in list order. An empty list counts as found but assigns
  // nothing.
  void ComponentRefList(std::string_view field, engine::ComponentRefSlot& slot, std::size_t&) override {
    if (field != name) return;
    found = true;
    for (engine::SceneObject* object : std::get<std::vector<engine::SceneObject*>>(value)) {
      slot.assign(Resolve(object, slot));
    }
  }

 private:
  template <class T>
  void Assign(std::string_view field, T& target) {
    if (field != name) return;
    found = true;
    target = std::get<T>(value);
  }

  // Fields of these types may stand beside the wanted one, so they are passed over and only a name
  // match throws.
  void Unsupported(std::string_view field) {
    if (field == name) throw std::runtime_error("the fixture cannot set field " + name);
  }

  // A null object gives a null reference without an error; an object that lacks the component
  // throws and names both.
  engine::Component* Resolve(engine::SceneObject* object, engine::ComponentRefSlot& slot) const {
    if (!object) return nullptr;
    engine::Component* component = slot.findOn(*object);
    if (!component) throw std::runtime_error("no " + slot.typeName + " on '" + object->Path() + "' for " + name);
    return component;
  }

  // Both references point at SetField's parameters, so a setter must not outlive that call.
  const std::string& name;
  FieldValue& value;
};

}  // namespace

void SetField(engine::Component& component, const std::string& name, FieldValue value) {
  FieldSetter setter(name, value);
  component.VisitFields(setter);
  if (!setter.found) throw std::runtime_error("no layout field " + name);
}

}  // namespace fixture

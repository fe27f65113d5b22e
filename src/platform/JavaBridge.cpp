/*
 * Looks class names up in a table of factories and passes static calls on to the objects, turning
 * an unknown name, a null factory result, a null object or one without static methods into a
 * JavaError before it is used.
 */
#include "platform/JavaBridge.h"

namespace platform {

JavaBridge::JavaBridge(std::string applicationId)
    : activity(std::make_shared<JavaActivity>(std::move(applicationId))) {}

const std::string& JavaBridge::ApplicationId() const { return activity->ApplicationId(); }

void JavaBridge::RegisterClass(std::string className, Factory factory) {
  classes[std::move(className)] = std::move(factory);
}

JavaObjectRef JavaBridge::NewObject(std::string_view className) const {
  auto found = classes.find(className);
  if (found == classes.end()) throw JavaError("Class not found: " + std::string(className));
  JavaObjectRef object = found->second();
  if (!object) throw JavaError("Constructor failed: " + std::string(className));
  return object;
}

JavaValue JavaBridge::CallStatic(const JavaObjectRef& object, std::string_view method,
                                 const JavaArguments& arguments) const {
  if (!object) throw JavaError(std::string(method) + ": called on a null object");
  // The activity is a JavaObject but not a JavaClassObject, so passing it as the target ends in
  // the error below.
  auto* classObject = dynamic_cast<JavaClassObject*>(object.get());
  if (classObject == nullptr) {
    throw JavaError(std::string(method) + ": no such static method in " + std::string(object->ClassName()));
  }
  return classObject->CallStatic(method, arguments);
}

}  // namespace platform

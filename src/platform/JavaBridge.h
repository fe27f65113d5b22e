#pragma once
// The bridge to the phone's Java components, kept to their contract: objects are created by class
// name, static methods are called by name with a few typed values, and Java interfaces are
// implemented by proxies whose methods the Java side invokes by name. On the desktop, class names
// resolve to registered C++ stand-ins; a phone build puts JNI behind the same calls.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// What a Java call throws: unknown class or method, wrong arguments, a missing object.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object on the Java side.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual std::string_view ClassName() const = 0;
};
using JavaObjectRef = std::shared_ptr<JavaObject>;

// An application-side object that implements a Java interface. The Java side calls Invoke, with
// the interface method's name and its string arguments, on a thread of its choosing.
class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName) : interfaceName(std::move(interfaceName)) {}
  virtual ~JavaProxy() = default;
  const std::string& InterfaceName() const { return interfaceName; }
  // Returns false when the interface has no such method.
  virtual bool Invoke(std::string_view method, const std::vector<std::string>& arguments) = 0;

 private:
  std::string interfaceName;
};
using JavaProxyRef = std::shared_ptr<JavaProxy>;

// One argument or result of a Java call; monostate is void / null.
using JavaValue = std::variant<std::monostate, std::string, int, bool, JavaObjectRef, JavaProxyRef>;
using JavaArguments = std::vector<JavaValue>;

// The value of arguments[index] as T, or a JavaError naming the method and the position.
template <class T>
const T& JavaArgument(const JavaArguments& arguments, std::size_t index, std::string_view method) {
  if (index >= arguments.size() || !std::holds_alternative<T>(arguments[index])) {
    throw JavaError(std::string(method) + ": argument " + std::to_string(index + 1) +
                    " is missing or has the wrong type");
  }
  return std::get<T>(arguments[index]);
}

// A Java class whose static methods can be called through one of its objects.
class JavaClassObject : public JavaObject {
 public:
  // Throws JavaError for an unknown method or wrong arguments.
  virtual JavaValue CallStatic(std::string_view method, const JavaArguments& arguments) = 0;
};

// The current activity: what plugins receive in their "Init". It knows the application id (the
// Android package name).
class JavaActivity : public JavaObject {
 public:
  explicit JavaActivity(std::string applicationId) : applicationId(std::move(applicationId)) {}
  std::string_view ClassName() const override { return "android.app.Activity"; }
  const std::string& ApplicationId() const { return applicationId; }

 private:
  std::string applicationId;
};

class JavaBridge {
 public:
  using Factory = std::function<std::shared_ptr<JavaClassObject>()>;

  explicit JavaBridge(std::string applicationId);

  const std::string& ApplicationId() const;
  // The current activity, the same object on every call.
  const std::shared_ptr<JavaActivity>& CurrentActivity() const { return activity; }

  // A later registration of the same name replaces the earlier one.
  void RegisterClass(std::string className, Factory factory);
  // `new <className>()`; throws JavaError when no such class is known or its constructor fails.
  JavaObjectRef NewObject(std::string_view className) const;
  // Calls a static method of the object's class. Throws JavaError for a null object, an object
  // without static methods, or whatever the method throws.
  JavaValue CallStatic(const JavaObjectRef& object, std::string_view method,
                       const JavaArguments& arguments = {}) const;
  // The same with the result checked against the expected type (void: std::monostate).
  template <class T>
  T CallStatic(const JavaObjectRef& object, std::string_view method,
               const JavaArguments& arguments = {}) const {
    JavaValue result = CallStatic(object, method, arguments);
    if (!std::holds_alternative<T>(result)) {
      throw JavaError(std::string(method) + ": unexpected result type");
    }
    return std::get<T>(std::move(result));
  }

 private:
  std::shared_ptr<JavaActivity> activity;
  std::map<std::string, Factory, std::less<>> classes;
};

}  // namespace platform

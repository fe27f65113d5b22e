#pragma once
// Loads screens from layout data (JSON; the format is described in LAYOUT.md beside this file).
// Everything is built and checked in a staging scene first (types, fields, value types,
// references, templates, the extra validators), so a broken layout throws one LayoutError and
// leaves the target scene untouched; only then is it built in the scene, between
// Scene::BeginLoad and Scene::FinishLoad.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Scene.h"
#include "engine/ui/LayoutError.h"

namespace engine {

class LayoutTemplate;

// What a validator sees: the fully built and resolved objects in the staging scene.
class LayoutValidation {
 public:
  virtual ~LayoutValidation() = default;
  // The objects built from the top-level list of the loaded file, in order.
  virtual const std::vector<SceneObject*>& Roots() const = 0;
  // The object at a path relative to the load parent ("Canvas/Main"), or null.
  virtual SceneObject* Find(std::string_view path) const = 0;
  // Every built object in layout order.
  virtual std::vector<SceneObject*> Objects() const = 0;
  // The path the object will have below the load parent, and the file it came from.
  virtual std::string PathOf(const SceneObject& object) const = 0;
  virtual std::string FileOf(const SceneObject& object) const = 0;
  // Rejects the layout with a LayoutError naming the object's file and path and `field`.
  [[noreturn]] virtual void Fail(const SceneObject& object, std::string_view field, std::string problem) const = 0;
};

class LayoutLoader {
 public:
  // Turns a layout value (usually a name) into a shared asset; throws std::exception with the reason.
  using AssetResolver = std::function<std::shared_ptr<void>(const nlohmann::json& value)>;
  using Validator = std::function<void(const LayoutValidation&)>;

  explicit LayoutLoader(const ComponentRegistry& registry);
  ~LayoutLoader();
  LayoutLoader(const LayoutLoader&) = delete;
  LayoutLoader& operator=(const LayoutLoader&) = delete;

  // Folder that file names and includes are relative to (the layout folder).
  void SetBaseFolder(std::filesystem::path folder);
  const std::filesystem::path& BaseFolder() const;

  void AddAssetResolver(std::type_index type, std::string typeName, AssetResolver resolver);
  template <class T, class F>
  void AddAssetResolver(std::string typeName, F resolve) {
    AddAssetResolver(typeid(T), std::move(typeName),
                     [resolve = std::move(resolve)](const nlohmann::json& value) -> std::shared_ptr<void> {
                       return std::static_pointer_cast<void>(std::shared_ptr<T>(resolve(value)));
                     });
  }
  // A named data array for templates ("forEach": "<name>"), e.g. the catalogue.
  void SetData(std::string name, nlohmann::json value);
  // The same made by `make` at the first layout that names it (never, when none does).
  void SetData(std::string name, std::function<nlohmann::json()> make);
  // Runs after everything is built and resolved, before anything starts.
  void AddValidator(Validator validator);

  // Loads a file (relative to the base folder, or absolute) and what it includes under `parent`
  // (the scene root when null) and returns the top-level objects. If the scene is not loading
  // already, this call runs BeginLoad and FinishLoad(container) around the build; otherwise the
  // caller finishes the load.
  std::vector<SceneObject*> Load(const std::filesystem::path& file, Scene& scene, Container& container,
                                 SceneObject* parent = nullptr);
  // The same from text; `fileName` names it in messages and anchors its includes.
  std::vector<SceneObject*> LoadText(std::string_view json, const std::string& fileName, Scene& scene,
                                     Container& container, SceneObject* parent = nullptr);
  // Checks a file completely without touching any scene.
  void Validate(const std::filesystem::path& file);

  // A template of the files loaded so far, for building copies at run time; null when unknown.
  std::shared_ptr<LayoutTemplate> Template(std::string_view name) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl;
};

// A template kept for building copies at run time (floating texts, list items made by code). As a
// layout field of type std::shared_ptr<LayoutTemplate>, it is named by its template name.
class LayoutTemplate {
 public:
  LayoutTemplate(std::shared_ptr<LayoutLoader::Impl> impl, std::string name);
  const std::string& Name() const { return name; }
  // Builds one copy under `parent` with the given parameters and returns its root. The copy is
  // built inactive, its fields and references set, then given the template's active flag, so its
  // components start with their layout values. Throws LayoutError for bad parameters.
  SceneObject& Instantiate(SceneObject& parent, const nlohmann::json& parameters = nlohmann::json::object()) const;

 private:
  std::shared_ptr<LayoutLoader::Impl> impl;
  std::string name;
};

}  // namespace engine

// The loader's public calls: every load is expanded, then built and checked in a staging scene
// with the validators, and only then built in the target scene; templates are kept for copies
// built at run time.
#include "engine/ui/LayoutLoader.h"

#include "engine/Guard.h"
#include "engine/ui/LayoutLoaderImpl.h"

namespace engine {

using namespace layout;

namespace {

// The view of the staged layout that validators get. It refers to the Builder and the staging
// scene, so neither it nor the object pointers it hands out may be kept after the validator
// returns.
class StagingValidation final : public LayoutValidation {
 public:
  StagingValidation(Builder& builder, SceneObject& top, std::vector<SceneObject*> roots)
      : builder(builder), top(top), roots(std::move(roots)) {}
  const std::vector<SceneObject*>& Roots() const override { return roots; }
  SceneObject* Find(std::string_view path) const override { return top.Find(path); }
  std::vector<SceneObject*> Objects() const override { return builder.state.built; }
  std::string PathOf(const SceneObject& object) const override { return builder.Shown(object); }
  std::string FileOf(const SceneObject& object) const override {
    auto it = builder.state.fileOf.find(&object);
    // Objects that this build did not create have no entry and give an empty name.
    return it == builder.state.fileOf.end() ? std::string() : it->second;
  }
  [[noreturn]] void Fail(const SceneObject& object, std::string_view field, std::string problem) const override {
    throw LayoutError(FileOf(object), PathOf(object), std::string(field), std::move(problem));
  }

 private:
  Builder& builder;
  SceneObject& top;
  std::vector<SceneObject*> roots;
};

}  // namespace

LayoutLoader::LayoutLoader(const ComponentRegistry& registry) : impl(std::make_shared<Impl>(registry)) {
  impl->self = impl;
  // The resolver is stored inside Impl, so holding a shared pointer to it would keep Impl alive
  // through itself. The weak one breaks that circle.
  std::weak_ptr<Impl> weak = impl;
  AddAssetResolver<LayoutTemplate>("LayoutTemplate", [weak](const Json& value) -> std::shared_ptr<LayoutTemplate> {
    auto owner = weak.lock();
    if (!value.is_string()) throw std::runtime_error("a template is named by a string");
    if (!owner || !owner->templates.contains(value.get<std::string>())) {
      // Thrown without a location; ResolveAsset adds the file, object and field. Assets are
      // resolved after expansion, so a template defined anywhere in the expanded files is found.
      throw std::runtime_error("no template named '" + value.get<std::string>() + "'");
    }
    return std::make_shared<LayoutTemplate>(owner, value.get<std::string>());
  });
}

// Copies made at run time keep the loader's data alive through their LayoutTemplate; the asset
// cache goes with the loader, as it holds those templates too and would keep itself alive for ever.
LayoutLoader::~LayoutLoader() { impl->assetCache.clear(); }

void LayoutLoader::SetBaseFolder(std::filesystem::path folder) { impl->baseFolder = std::move(folder); }

const std::filesystem::path& LayoutLoader::BaseFolder() const { return impl->baseFolder; }

// Replaces an earlier resolver for the same type. Assets already in the cache are kept and still
// returned for the values they were made from.
void LayoutLoader::AddAssetResolver(std::type_index type, std::string typeName, AssetResolver resolver) {
  impl->resolvers[type] = {std::move(typeName), std::move(resolver)};
}

void LayoutLoader::SetData(std::string name, nlohmann::json value) {
  impl->data.lazy.erase(name);
  impl->data.ready[std::move(name)] = std::move(value);
}

void LayoutLoader::SetData(std::string name, std::function<nlohmann::json()> make) {
  impl->data.ready.erase(name);
  impl->data.lazy[std::move(name)] = std::move(make);
}

// Validators run in the order they were added, on the staged copy of each layout that is loaded or
// validated.
void LayoutLoader::AddValidator(Validator validator) { impl->validators.push_back(std::move(validator)); }

namespace {

struct StagingScene {
  Scene scene{nullptr};
  ~StagingScene() {
    // Also when a layout error unwinds through here; the scene's teardown is linear.
    Guarded("Staging teardown", [this] { scene.Clear(); });
  }
};

// Builds the nodes in a throwaway scene, resolves everything and runs the validators.
void Stage(LayoutLoader::Impl& impl, const std::vector<Node>& nodes, const std::string& prefix,
           const std::vector<LayoutLoader::Validator>& validators) {
  StagingScene holder;
  Scene& staging = holder.scene;
  // Only the beginning of a load is signalled here; FinishLoad is called for the real scene alone.
  staging.BeginLoad();
  Builder builder(impl, staging.Root(), prefix);
  std::vector<SceneObject*> roots;
  for (const Node& node : nodes) roots.push_back(&builder.Build(node, staging.Root()));
  // Comes after all roots are built and before the validators, so these see references already
  // filled in.
  builder.ResolveAll();
  StagingValidation validation(builder, staging.Root(), roots);
  for (const auto& validator : validators) validator(validation);
}

std::vector<SceneObject*> BuildInScene(LayoutLoader::Impl& impl, const std::vector<Node>& nodes, const std::string& fileName,
                                       Scene& scene, Container& container, SceneObject* parent) {
  SceneObject& top = parent ? *parent : scene.Root();
  std::string prefix = top.Path();
  Stage(impl, nodes, prefix, impl.validators);
  bool ownLoad = !scene.Loading();
  if (ownLoad) scene.BeginLoad();
  Builder builder(impl, top, prefix);
  std::vector<SceneObject*> roots;
  for (const Node& node : nodes) roots.push_back(&builder.Build(node, top));
  builder.ResolveAll();
  if (ownLoad) {
    // A layout that lacks what its components need (the composition root, say) does not start.
    try {
      scene.FinishLoad(container, true);
    } catch (const InjectionError& error) {
      std::string component = ReadableTypeName(*error.componentType);
      throw LayoutError(fileName, error.objectPath, "",
                        error.missingType.empty()
                            ? "component '" + component + "' cannot be set up: " + error.what()
                            : "component '" + component + "' needs a '" + ReadableTypeName(error.missingType.c_str()) +
                                  "', which nothing in the layout provides");
    }
  }
  return roots;
}

}  // namespace

std::vector<SceneObject*> LayoutLoader::Load(const std::filesystem::path& file, Scene& scene, Container& container,
                                             SceneObject* parent) {
  return BuildInScene(*impl, impl->ExpandFromFile(file), file.filename().string(), scene, container, parent);
}

std::vector<SceneObject*> LayoutLoader::LoadText(std::string_view json, const std::string& fileName, Scene& scene,
                                                 Container& container, SceneObject* parent) {
  return BuildInScene(*impl, impl->ExpandFromText(json, fileName), fileName, scene, container, parent);
}

// Builds in the throwaway scene only. Templates and data of the file are still registered with the
// loader, as expansion does that in each case.
void LayoutLoader::Validate(const std::filesystem::path& file) { Stage(*impl, impl->ExpandFromFile(file), "", impl->validators); }

// Knows the templates of files expanded so far and returns null for other names. The handle shares
// the loader's Impl, so it can outlive the LayoutLoader.
std::shared_ptr<LayoutTemplate> LayoutLoader::Template(std::string_view name) const {
  if (!impl->templates.contains(name)) return nullptr;
  return std::make_shared<LayoutTemplate>(impl, std::string(name));
}

LayoutTemplate::LayoutTemplate(std::shared_ptr<LayoutLoader::Impl> loader, std::string templateName)
    : impl(std::move(loader)), name(std::move(templateName)) {}

// Expands and builds one copy of the template directly in the live scene, without staging and
// without running the validators.
SceneObject& LayoutTemplate::Instantiate(SceneObject& parent, const nlohmann::json& parameters) const {
  // Written as an ordinary template use, so the parameters pass the same checks as in a file:
  // unknown ones are refused and required ones must be given.
  Json use = {{"template", name}, {"with", parameters}};
  std::vector<Node> nodes;
  std::vector<std::string> stack;
  const TemplateDef& def = impl->templates.at(name);
  Substitution none{nullptr, def.file, parent.Path(), &impl->data};
  impl->StartBudget();
  // The path is rebuilt from the template's file so that includes in its body can be located. A
  // shown name that is absolute replaces the base folder in this join.
  impl->ExpandList(Json::array({use}), impl->baseFolder / def.file, def.file, parent.Path(), none, "", stack, 0, nodes);
  // Built inactive so that every field is in place before the components start; absolute paths
  // count from the scene root. A copy that fails halfway is removed again.
  Builder builder(*impl, parent.GetScene().Root(), "");
  SceneObject* root = nullptr;
  try {
    root = &builder.Build(nodes.front(), parent, true);
    builder.ResolveAll();
  } catch (...) {
    if (root) root->Destroy();
    throw;
  }
  // Applies the active flag that forceInactive held back; an object written as inactive stays so.
  root->SetActive(nodes.front().active);
  return *root;
}

}  // namespace engine

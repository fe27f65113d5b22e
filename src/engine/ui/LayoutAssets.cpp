// Asset fields: a layout value (usually a name) becomes a shared asset through the resolver
// registered for the field's type, once per value; the loader keeps each asset for later fields.
#include "engine/ui/LayoutLoaderImpl.h"


namespace engine {
using namespace layout;

std::shared_ptr<void> LayoutLoader::Impl::ResolveAsset(const AssetSlot& slot, const Json& value, const Context& where) {
  auto resolver = resolvers.find(slot.type);
  if (resolver == resolvers.end()) {
    Fail(where.file, where.path, where.field, "no asset resolver for fields of type " + ReadableTypeName(slot.type.name()) + where.origin);
  }
  auto key = std::make_pair(slot.type, value.dump());
  if (auto cached = assetCache.find(key); cached != assetCache.end()) return cached->second;
  std::shared_ptr<void> asset;
  try {
    asset = resolver->second.resolve(value);
  } catch (const LayoutError&) {
    throw;
  } catch (const AssetUnavailable&) {
    throw;
  } catch (const std::exception& error) {
    Fail(where.file, where.path, where.field,
         resolver->second.typeName + " " + Describe(value) + ": " + error.what() + where.origin);
  }
  if (!asset) Fail(where.file, where.path, where.field, resolver->second.typeName + " " + Describe(value) + " not found" + where.origin);
  assetCache.emplace(key, asset);
  return asset;
}
}  // namespace engine

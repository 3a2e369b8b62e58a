// Stand-in for the resource data of modules: the library module's own, as the
// native build compiles it, and whatever a test gives other modules.
#include <map>
#include <tuple>

#include "stand_in_internal.h"

namespace {

// The handle tests give DllMain for the library, as the loader would.
const HINSTANCE libraryModule = standin::internal::AsHandle<HINSTANCE>(0x10000000);

using Key = std::tuple<uintptr_t, uintptr_t, uintptr_t, uint16_t>;  // module, type, id, language
std::map<Key, std::vector<uint8_t>> addedResources;

}  // namespace

namespace standin {

HINSTANCE LibraryModule() { return libraryModule; }

void AddResource(HINSTANCE module, uintptr_t type, uintptr_t id, uint16_t language, std::vector<uint8_t> bytes) {
  addedResources[Key{internal::HandleValue(module), type, id, language}] = std::move(bytes);
}

namespace internal {

const ResourceEntry* FindModuleResource(HINSTANCE module, uintptr_t type, uintptr_t id, uint16_t language) {
  static ResourceEntry found;
  if (module == libraryModule) {
    for (std::size_t i = 0; i < LibraryResourceCount; ++i) {
      const ResourceEntry& entry = LibraryResources[i];
      if (entry.type == type && entry.id == id && entry.language == language) return &entry;
    }
    return nullptr;
  }
  auto added = addedResources.find(Key{HandleValue(module), type, id, language});
  if (added == addedResources.end()) return nullptr;
  found = ResourceEntry{type, id, language, added->second.data(), added->second.size()};
  return &found;
}

void ResetResources() { addedResources.clear(); }

}  // namespace internal
}  // namespace standin

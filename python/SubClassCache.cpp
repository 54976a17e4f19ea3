#include "python/SubClassCache.h"

#include "core/runtime/FastHashMap.h"
#include "python/InterpreterObjects.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane::Python {

namespace {

struct TSubClassEntry {
  PyTypeObject *Type = nullptr;
  std::ptrdiff_t Adjustment = 0;
};

// Guarded by the interpreter lock.
TFastHashMap<const void *, TSubClassEntry> &SubClassCache() {
  static TFastHashMap<const void *, TSubClassEntry> cache;
  return cache;
}

void ForgetSubClassCache() {
  SubClassCache().Clear();
}

// The virtual-table pointer: the first word of a polymorphic object.
const void *DynamicClassOf(const void *object) {
  return *static_cast<const void *const *>(object);
}

} // namespace

PyTypeObject *LookupSubClassCache(void **native) {
  const auto *entry = SubClassCache().Find(DynamicClassOf(*native));
  if (entry == nullptr) {
    return nullptr;
  }
  *native = static_cast<char *>(*native) + entry->second.Adjustment;
  return entry->second.Type;
}

void StoreSubClassCache(const void *original, const void *adjusted, PyTypeObject *type) {
  RegisterInterpreterCleanup(&ForgetSubClassCache);
  const std::ptrdiff_t adjustment =
      static_cast<const char *>(adjusted) - static_cast<const char *>(original);
  auto inserted = SubClassCache().FindOrInsert(DynamicClassOf(original));
  inserted.Item->second = TSubClassEntry{type, adjustment};
}

} // namespace Qelvane::Python

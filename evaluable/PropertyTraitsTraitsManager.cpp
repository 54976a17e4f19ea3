#include "evaluable/PropertyTraitsTraitsManager.h"

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/rtti/RefCountable.h"
#include "reflection/rtti/RefCountableThreadSafe.h"

namespace Qelvane::Evaluable {

namespace {

// Traits of the types the reflection knows only by their code (counted references without an
// exchange of their own).
template <std::int32_t Code> class TTraitsManagerCodeTraits final : public RTTI::TAbstractPropertyTraits {
public:
  std::int32_t GetTypeCode() const override { return Code; }
  static const TTraitsManagerCodeTraits &Instance() {
    static const TTraitsManagerCodeTraits traits;
    return traits;
  }
};

template <class T> const RTTI::TAbstractPropertyTraits &TraitsOf() {
  return RTTI::TPropertyTraits<T>::Instance();
}

} // namespace

const TPropertyTraitsTraitsManager &TPropertyTraitsTraitsManager::Get() {
  static const TPropertyTraitsTraitsManager manager;
  return manager;
}

TPropertyTraitsTraitsManager::TPropertyTraitsTraitsManager() {
  using namespace RTTI;
  Add("float", TraitsOf<float>());
  Add("bool", TraitsOf<bool>());
  Add("u8", TraitsOf<std::uint8_t>());
  Add("int", TraitsOf<std::int32_t>());
  Add("unsigned", TraitsOf<std::uint32_t>());
  Add("i64", TraitsOf<std::int64_t>());
  Add("double", TraitsOf<double>());
  Add("estring", TraitsOf<TQelString<char>>());
  Add("ewstring", TraitsOf<TQelString<char16_t>>());
  Add("PBaseClass", TraitsOf<refptr<TBaseClass>>());
  Add("TMetaClassPtrType", TraitsOf<const TMetaClass *>());
  Add("float3", TraitsOf<QelVector<float, 3>>());
  Add("float4", TraitsOf<QelVector<float, 4>>());
  Add("ColorBGRA", TraitsOf<ColorBGRA>());
  Add("int2", TraitsOf<QelVector<int, 2>>());
  Add("int3", TraitsOf<QelVector<int, 3>>());
  Add("float4x4", TraitsOf<QelMatrix<float, 4, 4>>());
  Add("u64", TraitsOf<std::uint64_t>());
  Add("i16", TraitsOf<std::int16_t>());
  Add("u16", TraitsOf<std::uint16_t>());
  Add("TGUID", TraitsOf<TGUID>());
  Add("MD5Digest", TraitsOf<MD5Digest>());
  Add("TLocalisationToken", TraitsOf<TLocalisationToken>());
  Add("TClassWithVirtualDestructor*", TraitsOf<TClassWithVirtualDestructor *>());
  Add("TClassWithoutVirtualDestructor*", TraitsOf<TClassWithoutVirtualDestructor *>());
  Add("PRefCountableWithVirtualDestructor",
      TTraitsManagerCodeTraits<TypeCode::RefCountable>::Instance());
  Add("PWeakAndRefCountableWithVirtualDestructor",
      TTraitsManagerCodeTraits<TypeCode::WeakAndRefCountable>::Instance());
  Add("PRefCountableThreadSafeWithVirtualDestructor",
      TraitsOf<refptr<TRefCountableThreadSafeWithVirtualDestructor>>());
}

void TPropertyTraitsTraitsManager::Add(const char *name,
                                       const RTTI::TAbstractPropertyTraits &traits) {
  Traits.FindOrInsert(TQelString<char>(name)).Item->second = &traits;
}

const RTTI::TAbstractPropertyTraits *
TPropertyTraitsTraitsManager::Find(const TQelString<char> &name) const {
  const auto *entry = Traits.Find(name);
  return entry != nullptr ? entry->second : nullptr;
}

TQelString<char> TPropertyTraitsTraitsManager::FindName(
    const RTTI::TAbstractPropertyTraits *traits) const {
  for (const auto &entry : Traits) {
    if (entry.second == traits) {
      return entry.first;
    }
  }
  return TQelString<char>();
}

} // namespace Qelvane::Evaluable

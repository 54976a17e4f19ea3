#include "reflection/rtti/TypeCodes.h"

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/CompressibleRawStorage.h"

namespace Qelvane::RTTI {

namespace {

struct TTypeCodeRow {
  const char *AtomName;
  const char *TraitsName;
  std::uint32_t Size;
  bool Plain;
  bool ObjectPointer;
};

// Every pointer-like value is one pointer wide on this platform.
constexpr std::uint32_t kTypeCodesPointerBytes = sizeof(void *);

constexpr TTypeCodeRow kTypeCodeRows[TypeCode::Count] = {
    {"bool", "bool", sizeof(bool), true, false},
    {"u8", "u8", sizeof(std::uint8_t), true, false},
    {"int", "int", sizeof(std::int32_t), true, false},
    {"unsigned", "unsigned", sizeof(std::uint32_t), true, false},
    {"i64", "i64", sizeof(std::int64_t), true, false},
    {"float", "float", sizeof(float), true, false},
    {"double", "double", sizeof(double), true, false},
    {"estring", "estring", sizeof(TQelString<char>), false, false},
    {"ewstring", "ewstring", sizeof(TQelString<char16_t>), false, false},
    {"PBaseClass", "PBaseClass", kTypeCodesPointerBytes, false, true},
    {"TMetaClassPtrType", "TMetaClassPtrType", kTypeCodesPointerBytes, false, false},
    {"float3", "float3", sizeof(Vector3), true, false},
    {"float4", "float4", sizeof(Vector4), true, false},
    {"ColorBGRA", "ColorBGRA", sizeof(ColorBGRA), true, false},
    {"int3", "int3", sizeof(Int3), true, false},
    {"float4x4", "float4x4", sizeof(Matrix4x4), true, false},
    {"variant", "variant", 0, false, false},
    {"list", "list", 0, false, false},
    {"dico", "dico", 0, false, false},
    {"u64", "u64", sizeof(std::uint64_t), true, false},
    {"RAWSTORAGE(Atom)", "RAWSTORAGE(Atom)", sizeof(TRawByteStorage), false, false},
    {"TClassWithVirtualDestructor*", "TClassWithVirtualDestructor*", kTypeCodesPointerBytes, false,
     true},
    {"<Unknown>", "PRefCountableWithVirtualDestructor", kTypeCodesPointerBytes, false, true},
    {"<Unknown>", "PWeakAndRefCountableWithVirtualDestructor", kTypeCodesPointerBytes, false, true},
    {"i16", "i16", sizeof(std::int16_t), true, false},
    {"u16", "u16", sizeof(std::uint16_t), true, false},
    {"TGUID", "TGUID", sizeof(TGUID), true, false},
    {"<Unknown>", "PRefCountableThreadSafeWithVirtualDestructor", kTypeCodesPointerBytes, false,
     true},
    {"TFileName", "TFileName", sizeof(TFileName), false, false},
    {"TLocalisationToken", "TLocalisationToken", sizeof(TLocalisationToken), true, false},
    {"COMPRESSIBLE_RAWSTORAGE(Atom)", "COMPRESSIBLE_RAWSTORAGE(Atom)",
     sizeof(TCompressibleByteStorage), false, false},
    {"int2", "int2", sizeof(Int2), true, false},
    {"<Unknown>", "int4", sizeof(Int4), true, false},
    {"float2", "float2", sizeof(Vector2), true, false},
    {"pair", "pair", 0, false, false},
    {"TBaseClass*", "TBaseClass*", kTypeCodesPointerBytes, false, true},
    {"TClassWithoutVirtualDestructor*", "TClassWithoutVirtualDestructor*", kTypeCodesPointerBytes,
     false, true},
    {"MD5Digest", "MD5Digest", sizeof(MD5Digest), true, false},
};

static_assert(sizeof(Matrix4x4) == 64 && sizeof(TGUID) == 16 && sizeof(MD5Digest) == 16,
              "fixed-size values keep the sizes that data files record");

} // namespace

const char *GetAtomTypeCodeName(std::int32_t code) {
  return IsValidTypeCode(code) ? kTypeCodeRows[code].AtomName : "<Unknown>";
}

const char *GetTypeCodeName(std::int32_t code) {
  if (code == TypeCode::Unknown) {
    return "Unknown";
  }
  return IsValidTypeCode(code) ? kTypeCodeRows[code].TraitsName : nullptr;
}

std::uint32_t GetTypeCodeSize(std::int32_t code) {
  return IsValidTypeCode(code) ? kTypeCodeRows[code].Size : 0;
}

bool IsPlainValueTypeCode(std::int32_t code) {
  return IsValidTypeCode(code) && kTypeCodeRows[code].Plain;
}

bool IsObjectPointerTypeCode(std::int32_t code) {
  return IsValidTypeCode(code) && kTypeCodeRows[code].ObjectPointer;
}

} // namespace Qelvane::RTTI

// The value-type codes shared by atoms, property descriptors and traits, the NDF binary format
// and the dynamic value classes: one integer names the type of every value that travels without
// a static type. The utilities here answer the code's names, value size and classification for
// the expression system, the sequencing of actions and diagnostics.
#pragma once

#include <cstdint>

namespace Qelvane::RTTI {

namespace TypeCode {
inline constexpr std::int32_t Unknown = -1;
inline constexpr std::int32_t Bool = 0;
inline constexpr std::int32_t U8 = 1;
inline constexpr std::int32_t Int = 2;
inline constexpr std::int32_t Unsigned = 3;
inline constexpr std::int32_t I64 = 4;
inline constexpr std::int32_t Float = 5;
inline constexpr std::int32_t Double = 6;
inline constexpr std::int32_t String = 7;
inline constexpr std::int32_t WideString = 8;
inline constexpr std::int32_t Object = 9;
inline constexpr std::int32_t MetaClass = 10;
inline constexpr std::int32_t Float3 = 11;
inline constexpr std::int32_t Float4 = 12;
inline constexpr std::int32_t ColorBGRA = 13;
inline constexpr std::int32_t Int3 = 14;
inline constexpr std::int32_t Float4x4 = 15;
inline constexpr std::int32_t Variant = 16;
inline constexpr std::int32_t List = 17;
inline constexpr std::int32_t Dico = 18;
inline constexpr std::int32_t U64 = 19;
inline constexpr std::int32_t RawStorage = 20;
inline constexpr std::int32_t ClassWithVirtualDestructorPointer = 21;
inline constexpr std::int32_t RefCountable = 22;
inline constexpr std::int32_t WeakAndRefCountable = 23;
inline constexpr std::int32_t I16 = 24;
inline constexpr std::int32_t U16 = 25;
inline constexpr std::int32_t GUID = 26;
inline constexpr std::int32_t RefCountableThreadSafe = 27;
inline constexpr std::int32_t FileName = 28;
inline constexpr std::int32_t LocalisationToken = 29;
inline constexpr std::int32_t CompressibleRawStorage = 30;
inline constexpr std::int32_t Int2 = 31;
inline constexpr std::int32_t Int4 = 32;
inline constexpr std::int32_t Float2 = 33;
inline constexpr std::int32_t Pair = 34;
inline constexpr std::int32_t BaseClassPointer = 35;
inline constexpr std::int32_t ClassWithoutVirtualDestructorPointer = 36;
inline constexpr std::int32_t MD5Digest = 37;
// Codes 0 to Count - 1 exist.
inline constexpr std::int32_t Count = 38;
} // namespace TypeCode

// True for the codes of the table, 0 to 37.
constexpr bool IsValidTypeCode(std::int32_t code) {
  return code >= 0 && code < TypeCode::Count;
}

// The name atoms print for a code; "<Unknown>" outside 0..37 and for the codes without a name of
// their own (22, 23, 27, 32).
const char *GetAtomTypeCodeName(std::int32_t code);
// The traits' name of a code; "Unknown" for -1, null for any other code outside 0..37.
const char *GetTypeCodeName(std::int32_t code);
// Bytes of a value of the code in an atom or a record: the fixed size of plain values, the real
// size of strings, pointers, file names and storages; 0 for variants, containers, pairs and codes
// outside the table.
std::uint32_t GetTypeCodeSize(std::int32_t code);
// True when a value of the code can be copied as bytes.
bool IsPlainValueTypeCode(std::int32_t code);
// True when a value of the code is a pointer or counted reference to an object.
bool IsObjectPointerTypeCode(std::int32_t code);

} // namespace Qelvane::RTTI

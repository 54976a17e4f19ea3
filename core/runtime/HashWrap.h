// The hash and equality functors of the engine's hash maps (FastHashMap.h), per key type. The
// hashes are part of the observable behaviour: a map's iteration order and its slot layout follow
// from them, so they are exact 32-bit formulas, the same on every build. Key types of other areas
// (file names, tokens, digests) add their own specialisations beside their types.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qelvane {

template <class C> class TQelString;

namespace HashWrap {

// The 32-bit integer hash, also used for enumerations, float bit patterns and folded wider keys.
constexpr std::uint32_t HashInteger32(std::uint32_t key) {
  std::uint32_t h = (key ^ 0xDEADBEEFu) + (key << 4);
  h ^= h >> 10;
  h += h >> 24;
  h *= 129;
  h ^= h >> 13;
  return h;
}

// The 16-bit key hash: the integer hash without its "+ (h >> 24)" step.
constexpr std::uint32_t HashInteger16(std::uint16_t key) {
  std::uint32_t h = (std::uint32_t(key) ^ 0xDEADBEEFu) + (std::uint32_t(key) << 4);
  h ^= h >> 10;
  h *= 129;
  h ^= h >> 13;
  return h;
}

// The byte key hash.
constexpr std::uint32_t HashByte(std::uint8_t key) {
  return (key / 16u + 85u) ^ key;
}

// The pointer hash: the address's low 32 bits shifted right by 4 with the sign propagated (blocks
// are at least 16-aligned), then mixed without the "+ (h >> 24)" step.
inline std::uint32_t HashPointer(const void *pointer) {
  const std::int32_t low = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pointer));
  const std::uint32_t a = static_cast<std::uint32_t>(low >> 4);
  std::uint32_t h = (a ^ 0xDEADBEEFu) + (a << 4);
  h ^= h >> 10;
  h *= 129;
  h ^= h >> 13;
  return h;
}

// The double key hash: the integer hash of the sum of the value's two 32-bit words, XOR a fixed
// mask.
inline std::uint32_t HashDouble(double key) {
  std::uint64_t bits;
  std::memcpy(&bits, &key, sizeof(bits));
  const std::uint32_t folded =
      static_cast<std::uint32_t>(bits) + static_cast<std::uint32_t>(bits >> 32);
  return HashInteger32(folded ^ 0x48655121u);
}

// The hash of a key made of two values.
constexpr std::uint32_t CombineHashes(std::uint32_t first, std::uint32_t second) {
  return first * 173u ^ second * 53u;
}

template <class K, class Enable = void> struct default_hash;

// 32-bit integers and enumerations of 32 bits.
template <class K>
struct default_hash<
    K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>)&&sizeof(K) == 4>> {
  std::uint32_t operator()(K key) const { return HashInteger32(static_cast<std::uint32_t>(key)); }
};

// 16-bit integers and enumerations.
template <class K>
struct default_hash<
    K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>)&&sizeof(K) == 2>> {
  std::uint32_t operator()(K key) const { return HashInteger16(static_cast<std::uint16_t>(key)); }
};

// Byte keys.
template <class K>
struct default_hash<
    K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>)&&sizeof(K) == 1>> {
  std::uint32_t operator()(K key) const { return HashByte(static_cast<std::uint8_t>(key)); }
};

// Pointer keys.
template <class T> struct default_hash<T *> {
  std::uint32_t operator()(const T *key) const { return HashPointer(key); }
};

// Float keys hash their bit pattern with the integer hash.
template <> struct default_hash<float> {
  std::uint32_t operator()(float key) const {
    std::uint32_t bits;
    std::memcpy(&bits, &key, sizeof(bits));
    return HashInteger32(bits);
  }
};

template <> struct default_hash<double> {
  std::uint32_t operator()(double key) const { return HashDouble(key); }
};

// Program strings hash through their cached case-sensitive hash.
template <class C> struct default_hash<TQelString<C>> {
  std::uint32_t operator()(const TQelString<C> &key) const { return key.GetHash(); }
};

// Equality of keys: the key type's own operator== (so a NaN float key matches nothing).
template <class K> struct default_equal {
  bool operator()(const K &a, const K &b) const { return a == b; }
};

} // namespace HashWrap
} // namespace Qelvane

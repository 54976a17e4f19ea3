// The tagged creation parameters of a new unit: any number of typed values, each under a tag
// (what the value is) and a key (the module kind from 1 to 15 it is meant for, or -1 for every
// module of the unit). The creator fills the list; each module reads the tags it knows when it is
// made. Every tag has one payload kind (TUnitCreationParameters::GetPayloadKind); an entry holds
// its value in a variant of those kinds, so copying the list copies nested lists and creation
// contexts in depth.
//
// Look-up rule: a module of kind k (1 to 15) takes the first entry of its key k, else the first
// entry of key -1; any other reader only takes entries of key -1.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/orders/OrderParams.h"
#include "ia/unit/ModularUnitDynamicParameters.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

namespace Qelvane::IA {

class TUnitCreationParameters;

// Three floats: a position, an orientation or a target position.
struct TCreationFloat3 {
  float Values[3] = {0.0f, 0.0f, 0.0f};
  bool operator==(const TCreationFloat3 &) const = default;
};

// One 32-bit value, read as an integer or a float by the tag's reader. Some tags carry an object
// (a descriptor, a source unit); the word is wide enough for a pointer.
class TCreationWord {
public:
  constexpr TCreationWord() = default;
  static TCreationWord OfInt(std::int32_t value) {
    return TCreationWord(static_cast<std::uint32_t>(value));
  }
  static TCreationWord OfUnsigned(std::uint32_t value) { return TCreationWord(value); }
  static TCreationWord OfFloat(float value) {
    return TCreationWord(std::bit_cast<std::uint32_t>(value));
  }
  static TCreationWord OfPointer(const void *object) {
    return TCreationWord(reinterpret_cast<std::uintptr_t>(object));
  }

  std::int32_t AsInt() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits)); }
  std::uint32_t AsUnsigned() const { return static_cast<std::uint32_t>(Bits); }
  float AsFloat() const { return std::bit_cast<float>(static_cast<std::uint32_t>(Bits)); }
  void *AsPointer() const { return reinterpret_cast<void *>(Bits); }

  bool operator==(const TCreationWord &) const = default;

private:
  constexpr explicit TCreationWord(std::uintptr_t bits) : Bits(bits) {}
  std::uintptr_t Bits = 0;
};

// One line of a load (tag 14): a quantity, a word and a flag.
struct TCreationLoadLine {
  std::int32_t Quantity = 0;
  std::int32_t Word = 0;
  bool Flag = false;
  bool operator==(const TCreationLoadLine &) const = default;
};
using TCreationLoad = std::array<TCreationLoadLine, 5>;

// One record of tag 63: two handles and three values.
struct TCreationHandleRecord {
  TModularUnitId First;
  TModularUnitId Second;
  std::int32_t Values[3] = {0, 0, 0};
  bool operator==(const TCreationHandleRecord &) const = default;
};

// An owned nested list (tag 29): copying copies the list in depth.
class TNestedCreationParameters {
public:
  TNestedCreationParameters();
  explicit TNestedCreationParameters(const TUnitCreationParameters &list);
  TNestedCreationParameters(const TNestedCreationParameters &other);
  TNestedCreationParameters &operator=(const TNestedCreationParameters &other);
  TNestedCreationParameters(TNestedCreationParameters &&) noexcept;
  TNestedCreationParameters &operator=(TNestedCreationParameters &&) noexcept;
  ~TNestedCreationParameters();

  // Never null.
  TUnitCreationParameters &Get() { return *List; }
  const TUnitCreationParameters &Get() const { return *List; }

private:
  std::unique_ptr<TUnitCreationParameters> List;
};

// The payload of an entry; the alternative is fixed by the tag.
using TCreationParameterValue =
    std::variant<TCreationFloat3, TCreationWord, TCreationLoad, TModularUnitId, std::uint8_t,
                 TModularUnitDynamicParameters, TNestedCreationParameters, evector<std::int32_t>,
                 TQelString<char>, TOrderParams, evector<TCreationHandleRecord>>;

class TUnitCreationParameters {
public:
  // Payload kinds, in the order of TCreationParameterValue's alternatives.
  enum class EPayload : std::uint8_t {
    Float3,        // tags 1, 3, 7, 27, 61
    Word,          // one 32-bit value: 2, 4 to 6, 8 to 13, 15 to 21, 24, 26, 31 to 35, ...
    Load,          // tag 14
    Handle,        // tags 22, 30, 44, 45
    Byte,          // tags 23, 25, 37, 48, 49, 51, 53 to 55, 57, 64
    Context,       // tag 28: a whole creation context
    NestedList,    // tag 29
    WordArray,     // tags 36, 50, 59, 60
    String,        // tags 38, 39
    OrderParams,   // tag 62
    HandleRecords, // tag 63
    None,          // tags outside 1 to 65: no entry can hold them
  };
  // Tags of the group creation (read by the group module with key 15).
  static constexpr std::int32_t kTagPosition = 1;
  static constexpr std::int32_t kTagOrientation = 3;
  static constexpr std::int32_t kTagOrderType = 58;
  static constexpr std::int32_t kTagMembers = 59;
  static constexpr std::int32_t kTagTargets = 60;
  static constexpr std::int32_t kTagTargetPosition = 61;
  static constexpr std::int32_t kTagOrderParams = 62;
  static constexpr std::int32_t kTagWaitForAll = 64;
  // The key of values meant for every module of the unit.
  static constexpr std::int32_t kAnyModule = -1;

  struct TEntry {
    std::int32_t Tag = 0;
    std::int32_t Key = kAnyModule;
    TCreationParameterValue Value;
  };

  TUnitCreationParameters() = default;
  TUnitCreationParameters(const TUnitCreationParameters &) = default;
  TUnitCreationParameters &operator=(const TUnitCreationParameters &) = default;
  TUnitCreationParameters(TUnitCreationParameters &&) noexcept = default;
  TUnitCreationParameters &operator=(TUnitCreationParameters &&) noexcept = default;
  ~TUnitCreationParameters() = default;

  // The payload kind of a tag.
  static EPayload GetPayloadKind(std::int32_t tag);

  // Replaces the value of the entry with this tag and key, else appends an entry. Integers,
  // floats and pointers become words, bools bytes; a word is accepted for a byte tag and a byte
  // for a word tag. Throws EException when the value is not of the tag's kind.
  template <class T> void Set(std::int32_t tag, std::int32_t key, const T &value) {
    SetValue(tag, key, ToPayload(value));
  }
  void SetValue(std::int32_t tag, std::int32_t key, TCreationParameterValue value);

  // The group creation's setters.
  void SetOrderType(std::int32_t key, std::int32_t orderType) {
    Set(kTagOrderType, key, orderType);
  }
  void SetMembers(std::int32_t key, const evector<std::int32_t> &members) {
    Set(kTagMembers, key, members);
  }
  void SetTargets(std::int32_t key, const evector<std::int32_t> &targets) {
    Set(kTagTargets, key, targets);
  }
  void SetTargetPosition(std::int32_t key, const TCreationFloat3 &position) {
    Set(kTagTargetPosition, key, position);
  }
  void SetOrderParams(std::int32_t key, const TOrderParams &params) {
    Set(kTagOrderParams, key, params);
  }
  void SetWaitForAll(std::int32_t key, bool waitForAll) { Set(kTagWaitForAll, key, waitForAll); }

  // The entry a reader with this key takes for the tag (see the look-up rule); null when none.
  const TEntry *FindBest(std::int32_t tag, std::int32_t key) const;
  // Copies the best entry's value to out: words read as integers, floats or pointers, bytes as
  // integers or bools, the other kinds as their own type. False, out unchanged, when no entry
  // matches or its value is not readable as T.
  template <class T> bool Get(std::int32_t tag, std::int32_t key, T &out) const {
    const TEntry *entry = FindBest(tag, key);
    return entry != nullptr && ReadPayload(entry->Value, out);
  }

  // Destroys the entries from the last to the first and frees the storage.
  void Clear() { Entries.Clear(); }
  std::uint32_t GetCount() const { return Entries.size(); }
  const TEntry &operator[](std::uint32_t index) const { return Entries[index]; }
  const TEntry *begin() const { return Entries.begin(); }
  const TEntry *end() const { return Entries.end(); }

private:
  template <class T> static TCreationParameterValue ToPayload(const T &value) {
    if constexpr (std::is_same_v<T, bool>) {
      return static_cast<std::uint8_t>(value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      return value;
    } else if constexpr (std::is_same_v<T, float>) {
      return TCreationWord::OfFloat(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return TCreationWord::OfInt(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_pointer_v<T>) {
      return TCreationWord::OfPointer(value);
    } else if constexpr (std::is_same_v<T, TUnitCreationParameters>) {
      return TNestedCreationParameters(value);
    } else {
      return TCreationParameterValue(value);
    }
  }

  template <class T> static bool ReadPayload(const TCreationParameterValue &value, T &out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (const auto *byte = std::get_if<std::uint8_t>(&value)) {
        out = *byte != 0;
        return true;
      }
      return false;
    } else if constexpr (std::is_same_v<T, float>) {
      if (const auto *word = std::get_if<TCreationWord>(&value)) {
        out = word->AsFloat();
        return true;
      }
      return false;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      if (const auto *word = std::get_if<TCreationWord>(&value)) {
        out = static_cast<T>(word->AsInt());
        return true;
      }
      if (const auto *byte = std::get_if<std::uint8_t>(&value)) {
        out = static_cast<T>(*byte);
        return true;
      }
      return false;
    } else if constexpr (std::is_pointer_v<T>) {
      if (const auto *word = std::get_if<TCreationWord>(&value)) {
        out = static_cast<T>(word->AsPointer());
        return true;
      }
      return false;
    } else if constexpr (std::is_same_v<T, TUnitCreationParameters>) {
      if (const auto *nested = std::get_if<TNestedCreationParameters>(&value)) {
        out = nested->Get();
        return true;
      }
      return false;
    } else {
      if (const auto *same = std::get_if<T>(&value)) {
        out = *same;
        return true;
      }
      return false;
    }
  }

  evector<TEntry> Entries;
};

} // namespace Qelvane::IA

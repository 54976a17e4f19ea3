#include "ia/unit/UnitCreationParameters.h"

#include "core/runtime/Exception.h"

#include <string>

namespace Qelvane::IA {
namespace {

using EPayload = TUnitCreationParameters::EPayload;

// Payload kind of each tag from 1 to 65 (index tag - 1).
constexpr EPayload kCreationPayloadOfTag[65] = {
    EPayload::Float3,  EPayload::Word,        EPayload::Float3,        // 1 to 3
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 4 to 6
    EPayload::Float3,  EPayload::Word,        EPayload::Word,          // 7 to 9
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 10 to 12
    EPayload::Word,    EPayload::Load,        EPayload::Word,          // 13 to 15
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 16 to 18
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 19 to 21
    EPayload::Handle,  EPayload::Byte,        EPayload::Word,          // 22 to 24
    EPayload::Byte,    EPayload::Word,        EPayload::Float3,        // 25 to 27
    EPayload::Context, EPayload::NestedList,  EPayload::Handle,        // 28 to 30
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 31 to 33
    EPayload::Word,    EPayload::Word,        EPayload::WordArray,     // 34 to 36
    EPayload::Byte,    EPayload::String,      EPayload::String,        // 37 to 39
    EPayload::Word,    EPayload::Word,        EPayload::Word,          // 40 to 42
    EPayload::Word,    EPayload::Handle,      EPayload::Handle,        // 43 to 45
    EPayload::Word,    EPayload::Word,        EPayload::Byte,          // 46 to 48
    EPayload::Byte,    EPayload::WordArray,   EPayload::Byte,          // 49 to 51
    EPayload::Word,    EPayload::Byte,        EPayload::Byte,          // 52 to 54
    EPayload::Byte,    EPayload::Word,        EPayload::Byte,          // 55 to 57
    EPayload::Word,    EPayload::WordArray,   EPayload::WordArray,     // 58 to 60
    EPayload::Float3,  EPayload::OrderParams, EPayload::HandleRecords, // 61 to 63
    EPayload::Byte,    EPayload::Word,                                 // 64, 65
};

// Keys of module kinds; any other key reads only the values meant for the whole unit.
constexpr std::int32_t kCreationFirstModuleKind = 1;
constexpr std::int32_t kCreationLastModuleKind = 15;
// Score of an entry that a reader cannot take.
constexpr int kCreationNoMatch = -1;

int CreationKeyScore(std::int32_t entryKey, std::int32_t key) {
  if (key >= kCreationFirstModuleKind && key <= kCreationLastModuleKind) {
    if (entryKey == key) {
      return 0;
    }
    return entryKey == TUnitCreationParameters::kAnyModule ? 1 : kCreationNoMatch;
  }
  return entryKey == TUnitCreationParameters::kAnyModule ? 0 : kCreationNoMatch;
}

} // namespace

TNestedCreationParameters::TNestedCreationParameters()
    : List(std::make_unique<TUnitCreationParameters>()) {}

TNestedCreationParameters::TNestedCreationParameters(const TUnitCreationParameters &list)
    : List(std::make_unique<TUnitCreationParameters>(list)) {}

TNestedCreationParameters::TNestedCreationParameters(const TNestedCreationParameters &other)
    : List(std::make_unique<TUnitCreationParameters>(other.Get())) {}

TNestedCreationParameters &
TNestedCreationParameters::operator=(const TNestedCreationParameters &other) {
  if (&other != this) {
    *List = other.Get();
  }
  return *this;
}

// A moved-from nested list stays a valid empty list: the pointers are exchanged.
TNestedCreationParameters::TNestedCreationParameters(TNestedCreationParameters &&other) noexcept
    : TNestedCreationParameters() {
  List.swap(other.List);
}

TNestedCreationParameters &
TNestedCreationParameters::operator=(TNestedCreationParameters &&other) noexcept {
  List.swap(other.List);
  return *this;
}

TNestedCreationParameters::~TNestedCreationParameters() = default;

TUnitCreationParameters::EPayload TUnitCreationParameters::GetPayloadKind(std::int32_t tag) {
  if (tag < 1 || tag > static_cast<std::int32_t>(std::size(kCreationPayloadOfTag))) {
    return EPayload::None;
  }
  return kCreationPayloadOfTag[tag - 1];
}

void TUnitCreationParameters::SetValue(std::int32_t tag, std::int32_t key,
                                       TCreationParameterValue value) {
  const EPayload kind = GetPayloadKind(tag);
  // Numbers cross between the two scalar kinds: a byte tag set from an integer and back.
  if (kind == EPayload::Byte) {
    if (const auto *word = std::get_if<TCreationWord>(&value)) {
      value = static_cast<std::uint8_t>(word->AsUnsigned());
    }
  } else if (kind == EPayload::Word) {
    if (const auto *byte = std::get_if<std::uint8_t>(&value)) {
      value = TCreationWord::OfUnsigned(*byte);
    }
  }
  if (kind == EPayload::None || value.index() != static_cast<std::size_t>(kind)) {
    throw EException(
        ("creation parameter tag " + std::to_string(tag) + " does not take a value of this kind")
            .c_str());
  }
  for (TEntry &entry : Entries) {
    if (entry.Tag == tag && entry.Key == key) {
      entry.Value = std::move(value);
      return;
    }
  }
  Entries.push_back(TEntry{tag, key, std::move(value)});
}

const TUnitCreationParameters::TEntry *TUnitCreationParameters::FindBest(std::int32_t tag,
                                                                         std::int32_t key) const {
  const TEntry *best = nullptr;
  int bestScore = kCreationNoMatch;
  for (const TEntry &entry : Entries) {
    if (entry.Tag != tag) {
      continue;
    }
    const int score = CreationKeyScore(entry.Key, key);
    if (score != kCreationNoMatch && (best == nullptr || score < bestScore)) {
      best = &entry;
      bestScore = score;
      if (score == 0) {
        break;
      }
    }
  }
  return best;
}

} // namespace Qelvane::IA

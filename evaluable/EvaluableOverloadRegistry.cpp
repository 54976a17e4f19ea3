#include "evaluable/EvaluableOverloadRegistry.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "evaluable/BuiltInOverloads.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/ImplicitConversionTable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypingDriver.h"
#include "evaluable/TypingFrame.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstring>

namespace Qelvane::Evaluable {

namespace {

// The warning shown when data spells an intrinsic in another case than its registration.
constexpr const char16_t *OverloadCaseWarning =
    u"OverloadRegistryCase Warning : %1's coirrectcase is %2 (recovery ok, but pleasy modify ndf)";

// Flags of a generated node: it stands in for the node it was built for, and is never looked up
// for a substitute of its own.
constexpr std::uint8_t GeneratedNodeFlags =
    TAbstractTypedEvaluable::FlagSubstitute | TAbstractTypedEvaluable::FlagSubstitutionTried;

char OverloadAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool OverloadNamesEqualIgnoringCase(const TQelString<char> &a, const TQelString<char> &b) {
  if (a.length() != b.length()) {
    return false;
  }
  const char *x = a.c_str();
  const char *y = b.c_str();
  for (std::size_t i = 0; i < a.length(); ++i) {
    if (OverloadAsciiLower(x[i]) != OverloadAsciiLower(y[i])) {
      return false;
    }
  }
  return true;
}

int OverloadHexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = OverloadAsciiLower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The implicit-conversion names by type code, built once.
struct TImplicitConversionNames {
  TIntrinsicNameToken Names[TEvaluableOverloadRegistry::ConversionNameCount];

  TImplicitConversionNames() {
    for (std::int32_t code = 0; code < TEvaluableOverloadRegistry::ConversionNameCount; ++code) {
      const char *typeName = RTTI::GetTypeCodeName(code);
      TQelString<char> name("ImplicitTo");
      if (typeName != nullptr && typeName[0] != '\0') {
        const char first = typeName[0];
        name += first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
        name += typeName + 1;
      }
      Names[code] = TIntrinsicNameToken(name);
    }
  }
};

void ShowOverloadCaseWarning(TIntrinsicNameToken written, TIntrinsicNameToken registered) {
  const char *writtenText = written.c_str();
  const char *registeredText = registered.c_str();
  const TStringStreamableImpl<const char *> first(writtenText);
  const TStringStreamableImpl<const char *> second(registeredText);
  const TStringStreamable *const parameters[] = {&first, &second};
  TMessageBoxDescription box;
  box.Icon = MBI_Warning;
  box.Buttons = MBB_Ok;
  box.Caption = "Warning";
  ShowMessageBox(box, OverloadCaseWarning, parameters, 2);
}

bool SignatureMatchesExactly(const TOverloadSignature &record, TIntrinsicNameToken name,
                             const std::int32_t *actual, std::uint32_t count) {
  if (record.Name != name || record.ArgumentTypes.size() != count) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (record.ArgumentTypes[i] != actual[i]) {
      return false;
    }
  }
  return true;
}

} // namespace

TAbstractTypedEvaluable *TOverloadRecord::Create(TAbstractTypedEvaluable *const *arguments,
                                                 std::uint32_t count, TTypingFrame *frame) const {
  if (Factory != nullptr) {
    return Factory(arguments, count, frame);
  }
  return Evaluator(arguments, frame != nullptr ? frame->GetContextVariability() : nullptr);
}

std::uint32_t TIntrinsicNameHash::operator()(const TIntrinsicNameToken &token) const {
  const std::uint32_t t = token.GetIndex();
  std::uint32_t h = (t ^ 0xDEADBEEFu) + t * 16;
  h = (h ^ (h >> 10)) * 129;
  return h ^ (h >> 13);
}

std::uint32_t TGeneratedDigestHash::operator()(const TGeneratedDigest &digest) const {
  return std::uint32_t(digest.Bytes[0]) | std::uint32_t(digest.Bytes[1]) << 8 |
         std::uint32_t(digest.Bytes[2]) << 16 | std::uint32_t(digest.Bytes[3]) << 24;
}

TEvaluableOverloadRegistry::TEvaluableOverloadRegistry() : TSingleton(this) {}

TEvaluableOverloadRegistry::TEvaluableOverloadRegistry(EContents contents) : TSingleton(this) {
  if (contents == EContents::BuiltInOverloads) {
    RegisterBuiltInOverloads(*this);
  }
}

TEvaluableOverloadRegistry::~TEvaluableOverloadRegistry() {
  for (auto &entry : Names) {
    delete entry.second;
  }
  Names.Clear();
  Generated.Clear();
}

void TEvaluableOverloadRegistry::RegisterOverload(const TOverloadSignature &signature,
                                                  TOverloadFactory factory) {
  TOverloadList *&list = Names.FindOrInsert(signature.Name).Item->second;
  if (list == nullptr) {
    list = new TOverloadList{signature.Name, {}};
  }
  TOverloadRecord record;
  record.Signature = signature;
  record.Factory = factory;
  list->Records.push_back(record);
}

void TEvaluableOverloadRegistry::RegisterEvaluator(const TEvaluatorFactoryEntry &entry) {
  TOverloadRecord record;
  record.Signature.Name = TIntrinsicNameToken(entry.ScriptName);
  for (std::uint32_t i = 0; i < entry.ArgumentCount; ++i) {
    record.Signature.ArgumentTypes.push_back(entry.ArgumentCodes[i]);
  }
  record.Evaluator = entry.Create;
  TOverloadList *&list = Names.FindOrInsert(record.Signature.Name).Item->second;
  if (list == nullptr) {
    list = new TOverloadList{record.Signature.Name, {}};
  }
  list->Records.push_back(record);
}

void TEvaluableOverloadRegistry::RegisterEvaluators(TListView<TEvaluatorFactoryEntry> entries) {
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    RegisterEvaluator(entries.Items[i]);
  }
}

void TEvaluableOverloadRegistry::Register(const char *name, TOverloadFactory factory) {
  TOverloadSignature signature;
  signature.Name = TIntrinsicNameToken(name);
  RegisterOverload(signature, factory);
}

void TEvaluableOverloadRegistry::Register(const char *name, std::int32_t type,
                                          TOverloadFactory factory) {
  RegisterRepeated(1, name, type, factory);
}

void TEvaluableOverloadRegistry::Register(const char *name, std::int32_t first, std::int32_t second,
                                          TOverloadFactory factory) {
  TOverloadSignature signature;
  signature.Name = TIntrinsicNameToken(name);
  signature.ArgumentTypes.push_back(first);
  signature.ArgumentTypes.push_back(second);
  RegisterOverload(signature, factory);
}

void TEvaluableOverloadRegistry::Register(const char *name, std::int32_t first, std::int32_t second,
                                          std::int32_t third, TOverloadFactory factory) {
  TOverloadSignature signature;
  signature.Name = TIntrinsicNameToken(name);
  signature.ArgumentTypes.push_back(first);
  signature.ArgumentTypes.push_back(second);
  signature.ArgumentTypes.push_back(third);
  RegisterOverload(signature, factory);
}

void TEvaluableOverloadRegistry::RegisterRepeated(std::uint32_t count, const char *name,
                                                  std::int32_t type, TOverloadFactory factory) {
  TOverloadSignature signature;
  signature.Name = TIntrinsicNameToken(name);
  for (std::uint32_t i = 0; i < count; ++i) {
    signature.ArgumentTypes.push_back(type);
  }
  RegisterOverload(signature, factory);
}

TGeneratedDigest TEvaluableOverloadRegistry::ParseGeneratedName(const char *name) {
  TGeneratedDigest digest;
  const std::size_t prefix = std::strlen(GeneratedPrefix);
  if (name == nullptr || std::strlen(name) < prefix) {
    return digest;
  }
  const char *digits = name + prefix;
  for (std::uint32_t k = 0; k < TGeneratedDigest::Size; ++k) {
    const int high = digits[0] != '\0' ? OverloadHexDigit(digits[0]) : -1;
    const int low = high >= 0 && digits[1] != '\0' ? OverloadHexDigit(digits[1]) : -1;
    if (high < 0 || low < 0) {
      break;
    }
    digest.Bytes[k] = std::uint8_t(high << 4 | low);
    digits += 2;
  }
  return digest;
}

void TEvaluableOverloadRegistry::RegisterGenerated(const char *name, TGeneratedFactory factory) {
  Generated.FindOrInsert(ParseGeneratedName(name)).Item->second = factory;
}

const TOverloadList *TEvaluableOverloadRegistry::FindList(TIntrinsicNameToken name) const {
  const auto *entry = Names.Find(name);
  return entry != nullptr ? entry->second : nullptr;
}

const TOverloadList *
TEvaluableOverloadRegistry::FindListIgnoringCase(TIntrinsicNameToken name) const {
  const TQelString<char> &text = name.GetEntry();
  for (const auto &entry : Names) {
    if (OverloadNamesEqualIgnoringCase(entry.first.GetEntry(), text)) {
      return entry.second;
    }
  }
  return nullptr;
}

TIntrinsicNameToken TEvaluableOverloadRegistry::GetImplicitConversionName(std::int32_t type) {
  static const TImplicitConversionNames names;
  return type >= 0 && type < ConversionNameCount ? names.Names[type] : TIntrinsicNameToken();
}

bool TEvaluableOverloadRegistry::HasImplicitConversion(std::int32_t from, std::int32_t to) const {
  if (from == to) {
    return true;
  }
  const TOverloadList *list = FindList(GetImplicitConversionName(to));
  if (list == nullptr) {
    return false;
  }
  for (const TOverloadRecord &record : list->Records) {
    if (record.Signature.ArgumentTypes.size() != 0 && record.Signature.ArgumentTypes[0] == from) {
      return true;
    }
  }
  return false;
}

std::uint32_t TEvaluableOverloadRegistry::ComputeConversionCost(std::int32_t from,
                                                                std::int32_t to) const {
  if (from == to) {
    return ExactCost;
  }
  std::uint32_t cost = 0;
  if (ImplicitConversionTable::Get().FindCost(from, to, cost)) {
    return cost;
  }
  return HasImplicitConversion(from, to) ? OverloadConversionCost : ImpossibleCost;
}

std::uint32_t TEvaluableOverloadRegistry::ComputeCost(const TOverloadSignature &record,
                                                      const std::int32_t *actual,
                                                      std::uint32_t count) const {
  if (record.ArgumentTypes.size() != count) {
    return ImpossibleCost;
  }
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t cost = ComputeConversionCost(actual[i], record.ArgumentTypes[i]);
    if (cost == ImpossibleCost) {
      return ImpossibleCost;
    }
    // Sums stay far below the impossible mark: at most a few arguments of 2^20 each.
    total += cost;
  }
  return total;
}

TAbstractTypedEvaluable *TEvaluableOverloadRegistry::CreateTypedOverload(
    TIntrinsicNameToken name, TAbstractTypedEvaluable *const *typed, TEvaluable *const *untyped,
    std::uint32_t count, TGlobalEvaluableCache &cache, const TEvaluationContext *context,
    TTypingFrame *frame) const {
  const TOverloadList *list = FindList(name);
  if (list == nullptr) {
    list = FindListIgnoringCase(name);
    if (list != nullptr) {
      ShowOverloadCaseWarning(name, list->Name);
    }
  }
  TAbstractTypedEvaluable *result = nullptr;
  if (list != nullptr) {
    TContiguousVectorWithInSituStorage<std::int32_t, TOverloadSignature::InPlaceArgumentCount>
        actual;
    for (std::uint32_t i = 0; i < count; ++i) {
      actual.push_back(typed[i]->GetValueType());
    }
    const TOverloadRecord *exact = nullptr;
    for (const TOverloadRecord &record : list->Records) {
      if (SignatureMatchesExactly(record.Signature, name, actual.data(), count)) {
        exact = &record;
        break;
      }
    }
    if (exact != nullptr) {
      result = exact->Create(typed, count, frame);
    } else {
      const TOverloadRecord *best = nullptr;
      std::uint32_t bestCost = ImpossibleCost;
      for (const TOverloadRecord &record : list->Records) {
        const std::uint32_t cost = ComputeCost(record.Signature, actual.data(), count);
        if (cost != ImpossibleCost && (best == nullptr || cost < bestCost)) {
          best = &record;
          bestCost = cost;
        }
      }
      if (best != nullptr) {
        evector<TAbstractTypedEvaluable *> arguments;
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::int32_t wanted = best->Signature.ArgumentTypes[i];
          arguments.push_back(wanted == actual[i] ? typed[i]
                                                  : GetTypedEvaluable(*untyped[i], cache, context,
                                                                      frame, false, wanted));
        }
        result = best->Create(arguments.data(), count, frame);
      }
    }
  }
  if (result == nullptr) {
    throw EStatificationException();
  }
  return result;
}

TAbstractTypedEvaluable *
TEvaluableOverloadRegistry::TryCreateExact(TIntrinsicNameToken name,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TTypingFrame *frame) const {
  const TOverloadList *list = FindList(name);
  if (list == nullptr) {
    return nullptr;
  }
  for (const TOverloadRecord &record : list->Records) {
    if (record.Signature.ArgumentTypes.size() != count) {
      continue;
    }
    bool same = true;
    for (std::uint32_t i = 0; i < count && same; ++i) {
      same = record.Signature.ArgumentTypes[i] == typed[i]->GetValueType();
    }
    if (same) {
      return record.Create(typed, count, frame);
    }
  }
  return nullptr;
}

TAbstractTypedEvaluable *
TEvaluableOverloadRegistry::CreateExact(TIntrinsicNameToken name,
                                        TAbstractTypedEvaluable *const *typed, std::uint32_t count,
                                        TTypingFrame *frame) const {
  TAbstractTypedEvaluable *result = TryCreateExact(name, typed, count, frame);
  if (result == nullptr) {
    throw EStatificationException();
  }
  return result;
}

bool TEvaluableOverloadRegistry::HasGenerated(const TGeneratedDigest &digest) const {
  return Generated.Contains(digest);
}

TAbstractTypedEvaluable *TEvaluableOverloadRegistry::CreateGenerated(
    TAbstractTypedEvaluable &node, const TGeneratedDigest &digest,
    TAbstractTypedEvaluable *const *leaves, std::uint32_t count, TGlobalEvaluableCache &cache,
    TTypingFrame *frame) const {
  if (Generated.size() == 0) {
    return nullptr;
  }
  const auto *entry = Generated.Find(digest);
  if (entry == nullptr) {
    return nullptr;
  }
  evector<TAbstractTypedEvaluable *> list;
  for (std::uint32_t i = 0; i < count; ++i) {
    list.push_back(leaves[i]);
  }
  TAbstractTypedEvaluable *generated = entry->second(list.data(), count, frame);
  if (generated == nullptr) {
    return nullptr;
  }
  // A node without parameters is never shared, so no interning structure holds it: the cache
  // keeps it like any other childless node, and its sweeps destroy it once.
  const bool shared = generated->IsShareable();
  generated = cache.Intern(generated);
  if (!shared) {
    cache.KeepNode(generated);
  }
  generated->AddFlags(GeneratedNodeFlags);
  if (generated->GetTwin() == nullptr && node.GetTwin() == nullptr) {
    TAbstractTypedEvaluable::LinkTwins(node, *generated);
  }
  return generated;
}

} // namespace Qelvane::Evaluable

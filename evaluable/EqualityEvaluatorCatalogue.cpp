#include "evaluable/EqualityEvaluatorCatalogue.h"

#include "evaluable/EqualityEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <template <class, class> class Policy, class... Types>
void AppendEqualityEntries(TEvaluatorFactoryEntry *&at) {
  ((*at++ = MakeBinaryEvaluatorEntry<TTypedBinaryEvaluableWithEvaluator, Policy<Types, Types>>()),
   ...);
}

template <template <class, class> class Policy>
void AppendEqualityOperator(TEvaluatorFactoryEntry *&at) {
  AppendEqualityEntries<Policy, float, Vector2, Vector3, Vector4, std::int32_t, std::uint32_t,
                        Int2, Int3, Int4, bool, TQelString<char>, RTTI::TBaseClass *,
                        RTTI::TClassWithVirtualDestructor *,
                        RTTI::TClassWithoutVirtualDestructor *>(at);
}

// Operand types of "==" and "!=", and the two types of "|" and "&".
constexpr std::uint32_t EqualityEntryCount = 14 * 2 + 2 * 2;

struct TEqualityEntries {
  TEvaluatorFactoryEntry Entries[EqualityEntryCount] = {};
  TEqualityEntries() {
    TEvaluatorFactoryEntry *at = Entries;
    AppendEqualityOperator<TEvaluatorEqual>(at);
    AppendEqualityOperator<TEvaluatorNotEqual>(at);
    AppendEqualityEntries<TEvaluatorOr, bool, std::int32_t>(at);
    AppendEqualityEntries<TEvaluatorAnd, bool, std::int32_t>(at);
  }
};

} // namespace

TListView<TEvaluatorFactoryEntry> GetEqualityEvaluatorFactories() {
  static const TEqualityEntries table;
  return {table.Entries, EqualityEntryCount};
}

} // namespace Qelvane::Evaluable

#include "evaluable/ArityCacheSet.h"

#include <utility>

namespace Qelvane::Evaluable {

namespace {

template <std::uint32_t... N>
void BuildArityCaches(std::unique_ptr<TBaseCacheForOneArity> *caches,
                      std::integer_sequence<std::uint32_t, N...>) {
  (caches[N].reset(new TCacheForOneArity<N>()), ...);
}

} // namespace

void TArityCacheSet::Build() {
  BuildArityCaches(Caches, std::make_integer_sequence<std::uint32_t, ArityCacheCount>());
}

} // namespace Qelvane::Evaluable

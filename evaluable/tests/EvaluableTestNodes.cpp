#include "evaluable/tests/EvaluableTestNodes.h"

namespace Qelvane::Evaluable::TestSupport {

QEL_IMPLEMENT_CLASS(TEvaluableTestLeaf, 0, nullptr)
QEL_IMPLEMENT_CLASS(TEvaluableTestPair, 0, nullptr)
QEL_IMPLEMENT_CLASS(TEvaluableTestAlias, 0, nullptr)

TTypedTestRecord &TypedTestRecord() {
  static TTypedTestRecord record;
  return record;
}

} // namespace Qelvane::Evaluable::TestSupport

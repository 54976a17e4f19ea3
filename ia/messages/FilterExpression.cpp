#include "ia/messages/FilterExpression.h"

namespace Qelvane::IA::Message {

TFilterConstructorExpression operator&&(const TFilterConstructorExpression &left,
                                        const TFilterConstructorExpression &right) {
  TFilterConstructorExpression result;
  for (const auto &a : left.GetConjunctions()) {
    for (const auto &b : right.GetConjunctions()) {
      auto &joined = result.GetConjunctions().emplace_back(a);
      joined.Append(b.begin(), b.end());
    }
  }
  return result;
}

TFilterConstructorExpression operator||(const TFilterConstructorExpression &left,
                                        const TFilterConstructorExpression &right) {
  TFilterConstructorExpression result = left;
  for (const auto &conjunction : right.GetConjunctions()) {
    result.GetConjunctions().push_back(conjunction);
  }
  return result;
}

TFilterConstructorExpression operator!(const TFilterConstructorExpression &operand) {
  TFilterConstructorExpression result;
  bool first = true;
  for (const auto &conjunction : operand.GetConjunctions()) {
    TFilterConstructorExpression negation;
    for (const TFilterConstructorReference &member : conjunction) {
      negation.GetConjunctions().emplace_back().push_back({member.Constructor, true});
    }
    result = first ? negation : (result && negation);
    first = false;
  }
  return result;
}

TFilterExpression::TFilterExpression(const TFilterConstructorExpression &expression) {
  Conjunctions.Reserve(expression.GetConjunctions().size());
  for (const auto &conjunction : expression.GetConjunctions()) {
    TConjunction &filters = Conjunctions.emplace_back();
    filters.Reserve(conjunction.size());
    for (const TFilterConstructorReference &reference : conjunction) {
      filters.push_back(reference.Constructor->Construct(reference.Negated));
    }
  }
}

TFilterExpression::TFilterExpression(const TTokenFilterConstructor &constructor) {
  Conjunctions.emplace_back().push_back(constructor.Construct(false));
}

TFilterExpression::TFilterExpression(const TFilterExpression &other) {
  Conjunctions.Reserve(other.Conjunctions.size());
  for (const TConjunction &conjunction : other.Conjunctions) {
    TConjunction &filters = Conjunctions.emplace_back();
    for (const TAbstractTokenFilter *filter : conjunction) {
      filters.push_back(filter->Clone());
    }
  }
}

TFilterExpression::~TFilterExpression() {
  for (TConjunction &conjunction : Conjunctions) {
    for (TAbstractTokenFilter *filter : conjunction) {
      delete filter;
    }
  }
}

} // namespace Qelvane::IA::Message

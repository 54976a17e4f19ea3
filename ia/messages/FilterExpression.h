// Subscription conditions: a disjunction of conjunctions of filters. Subscribers write them with
// && (conjunction), || (disjunction) and ! (negation) over filter constructors; the dispatcher
// instantiates them into owned filters for the time of the insertion. Both forms are always kept
// in this normal form.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/messages/TokenFilter.h"

namespace Qelvane::IA::Message {

// A reference to a constructor, marked negated or not.
struct TFilterConstructorReference {
  const TTokenFilterConstructor *Constructor;
  bool Negated;
};

class TFilterConstructorExpression {
public:
  using TConjunction = evector<TFilterConstructorReference>;

  TFilterConstructorExpression() = default;
  // One conjunction of one constructor.
  TFilterConstructorExpression(const TTokenFilterConstructor &constructor) {
    Conjunctions.emplace_back().push_back({&constructor, false});
  }

  const evector<TConjunction> &GetConjunctions() const { return Conjunctions; }
  evector<TConjunction> &GetConjunctions() { return Conjunctions; }

private:
  evector<TConjunction> Conjunctions;
};

// Every conjunction of the left joined with every conjunction of the right.
TFilterConstructorExpression operator&&(const TFilterConstructorExpression &left,
                                        const TFilterConstructorExpression &right);
// The conjunctions of both.
TFilterConstructorExpression operator||(const TFilterConstructorExpression &left,
                                        const TFilterConstructorExpression &right);
// The negation in normal form: each conjunction becomes a disjunction of its members marked
// negated (the mark is set, not toggled), and these disjunctions are joined by &&.
TFilterConstructorExpression operator!(const TFilterConstructorExpression &operand);

// The instance of a condition: the same lists, holding owned filters.
class TFilterExpression {
public:
  using TConjunction = evector<TAbstractTokenFilter *>;

  TFilterExpression() = default;
  // Constructs every filter with its reference's negated mark.
  explicit TFilterExpression(const TFilterConstructorExpression &expression);
  // One conjunction of one filter.
  explicit TFilterExpression(const TTokenFilterConstructor &constructor);
  // Clones every filter.
  TFilterExpression(const TFilterExpression &other);
  TFilterExpression &operator=(const TFilterExpression &) = delete;
  // Deletes every filter.
  ~TFilterExpression();

  evector<TConjunction> &GetConjunctions() { return Conjunctions; }
  const evector<TConjunction> &GetConjunctions() const { return Conjunctions; }

private:
  evector<TConjunction> Conjunctions;
};

} // namespace Qelvane::IA::Message

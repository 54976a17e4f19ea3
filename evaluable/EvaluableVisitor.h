// Visitors of untyped expression trees: the particle system walks an expression before typing to
// find what it reads (context names, action-dependent values). VisitTree calls Visit with each
// node in pre-order, depth first. Visitors are not deleted through this interface.
#pragma once

namespace Qelvane::Evaluable {

class TEvaluable;

class TEvaluableVisitor {
public:
  // Called once for each node reached.
  virtual void Visit(TEvaluable *node) = 0;

protected:
  ~TEvaluableVisitor() = default;
};

template <int Const> class TEvaluableVisitorConstOrNot;

// The visitor form whose Visit hands each node on as a constant node.
template <> class TEvaluableVisitorConstOrNot<1> : public TEvaluableVisitor {
public:
  void Visit(TEvaluable *node) final { VisitConst(node); }
  // Called with each visited node.
  virtual void VisitConst(const TEvaluable *node) = 0;

protected:
  ~TEvaluableVisitorConstOrNot() = default;
};

} // namespace Qelvane::Evaluable

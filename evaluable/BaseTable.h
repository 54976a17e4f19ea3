// The data side's lookup tables: a list of floats, float3 values or colours read with one index
// expression, stepwise or interpolated ("Interpolate"), the index being a fraction of the table
// or an entry position ("IndexBetween0AndCountMinusOne"). Typing a call builds the typed table
// (TypedTable.h) from the list. Colours are written as bytes and kept, once loaded, as four
// floats in [0, 1].
#pragma once

#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TBaseTable : public TUnaryIntrinsic {
  QEL_DECLARE_CLASS(TBaseTable, TUnaryIntrinsic)
  // "Interpolate" and "IndexBetween0AndCountMinusOne".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The typed table of the one argument (typed as a float index); throws
  // EStatificationException for another argument count or an empty list.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) final;

  bool Interpolate = false;
  bool IndexBetween0AndCountMinusOne = false;

protected:
  // The typed table of the class's list on the typed index.
  virtual TAbstractTypedEvaluable *CreateTypedTable(TAbstractTypedEvaluable *index) = 0;
};

class TFloatTable final : public TBaseTable {
  QEL_DECLARE_CLASS(TFloatTable, TBaseTable)
  // "Values".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  evector<float> Values;

protected:
  TAbstractTypedEvaluable *CreateTypedTable(TAbstractTypedEvaluable *index) override;
};

class TFloat3Table final : public TBaseTable {
  QEL_DECLARE_CLASS(TFloat3Table, TBaseTable)
  // "Values".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  evector<QelVector<float, 3>> Values;

protected:
  TAbstractTypedEvaluable *CreateTypedTable(TAbstractTypedEvaluable *index) override;
};

class TColorTable final : public TBaseTable {
  QEL_DECLARE_CLASS(TColorTable, TBaseTable)
  // "Colors".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Rebuilds the float colours from "Colors" (a second load does not double them).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  evector<ColorRGBA> Colors;
  // The colours as four floats, channels in memory order, each byte times 1/255.
  evector<QelVector<float, 4>> FloatColors;

protected:
  TAbstractTypedEvaluable *CreateTypedTable(TAbstractTypedEvaluable *index) override;
};

} // namespace Qelvane::Evaluable

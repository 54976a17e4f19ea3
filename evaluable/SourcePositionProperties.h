// The source position (file, line, column) that exported NDF data writes on every expression
// object. The three roots of expression data (TEvaluable, TIntrinsic, TFunctionDeclaration) accept
// it so the data loads, and keep nothing: reads answer an empty file name or 0 without touching
// the object, writes are dropped, and copies skip it.
#pragma once

#include "core/runtime/FileName.h"
#include "reflection/rtti/DroppedProperty.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// Registers "_Filename", "_Line" and "_Column" on the meta-class of C, in that order.
template <class C> void RegisterSourcePositionProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterDroppedProperty<TFileName, C>(metaClass, "_Filename");
  RTTI::RegisterDroppedProperty<std::uint16_t, C>(metaClass, "_Line");
  RTTI::RegisterDroppedProperty<std::uint16_t, C>(metaClass, "_Column");
}

} // namespace Qelvane::Evaluable

#pragma once
// The reflected base of the characteristics that say how a chunk of data is saved; savers derive
// their own (the texture saver's, for one). Data may create it; it has no property of its own.
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TSaveChunkCarac : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TSaveChunkCarac, RTTI::TBaseClass)
};

} // namespace Qelvane

#include "reflection/rtti/AtomConversionException.h"

namespace Qelvane::RTTI {

EAtomConversionException::EAtomConversionException() : EException("EAtomConversionException") {}

} // namespace Qelvane::RTTI

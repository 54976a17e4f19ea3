// The failures of atom conversions: a value that has no conversion to the wanted type, a list of
// the wrong length for a fixed vector or colour, a colour component out of range. Callers (the
// data loader, property setters) catch them and report with their own messages, so the text of
// every one of them is only "EAtomConversionException".
#pragma once

#include "core/runtime/Exception.h"

#include <cstdint>

namespace Qelvane::RTTI {

class EAtomConversionException : public EException {
public:
  EAtomConversionException();
};

// No conversion from the source code to the target code; (9, 9) means an object of the wrong class.
class EInvalidCast : public EAtomConversionException {
public:
  EInvalidCast(std::int32_t targetTypeCode, std::int32_t sourceTypeCode)
      : TargetTypeCode(targetTypeCode), SourceTypeCode(sourceTypeCode) {}

  std::int32_t GetTargetTypeCode() const { return TargetTypeCode; }
  std::int32_t GetSourceTypeCode() const { return SourceTypeCode; }

private:
  std::int32_t TargetTypeCode;
  std::int32_t SourceTypeCode;
};

// A list of the wrong length converted to a fixed vector or a colour.
class EInvalidSizeForCast : public EAtomConversionException {};

// A colour component outside 0..255.
class EOutOfRange : public EAtomConversionException {};

} // namespace Qelvane::RTTI

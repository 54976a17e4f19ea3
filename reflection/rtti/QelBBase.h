// The root of the engine's typed value cells: small reflected objects that each hold one value of
// one fixed type (reflection/rtti/QelBValues.h). A property typed as a counted reference to
// TQelBBase accepts a cell of any kind, so parameter dictionaries, named callbacks, options and
// the boxing of atoms pass untyped values around as cells. Every cell can spell its value as text
// and feed its bytes to an MD5 digest; the base cell holds nothing and does neither.
#pragma once

#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"

#include <cstdint>
#include <iosfwd>

namespace Qelvane {

struct MD5Context;

class TQelBBase : public RTTI::TBaseClass {
public:
  // The meta-class kind of the value cells: it also answers the type code of the cell's value.
  class TInScopeMetaClass : public RTTI::TBaseClass::TInScopeMetaClass {
  public:
    using RTTI::TBaseClass::TInScopeMetaClass::TInScopeMetaClass;
    // The type code of the class's "Value"; -1 for the base cell, which holds none.
    virtual std::int32_t GetValueTypeCode() const;
  };

  QEL_DECLARE_CLASS(TQelBBase, RTTI::TBaseClass)

  ~TQelBBase() override;
  // The value as text; empty for the base cell.
  virtual TQelString<char> ToString() const;
  // Writes the value's text on the stream; nothing for the base cell.
  virtual void Print(std::ostream &stream) const;
  // Feeds the value's bytes into the digest; nothing for the base cell.
  virtual void AddToDigest(MD5Context &context) const;
};

} // namespace Qelvane

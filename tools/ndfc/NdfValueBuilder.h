// Turns a parsed NDF text value into an atom of the type a property (or a list, map or pair
// element) declares, with the typing rules of the compiler: an integer literal takes the declared
// integer type directly (range-checked, so every u64 is exact); any other literal becomes its
// natural atom and the engine's own conversions decide (the table of atom conversions, and the
// traits conversions with their class check for object references); containers and pairs type
// each element with their element traits. Every refusal is reported at the element's own place,
// naming the owner (class and property), the literal and the wanted type, and the value is
// dropped; the other elements are still checked, so one run reports all faults of a value.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/Atom.h"
#include "tools/ndfc/NdfDiagnostics.h"
#include "tools/ndfc/NdfTextSyntax.h"

#include <string>

namespace Qelvane::RTTI {
class TAbstractPropertyTraits;
class TBaseClass;
} // namespace Qelvane::RTTI

namespace Qelvane::Ndfc {

// Where the values' objects come from: named objects and inline objects are the compiler's.
class INdfObjectSource {
public:
  virtual ~INdfObjectSource() = default;
  // The object a database name designates; null after reporting an unknown name.
  virtual refptr<RTTI::TBaseClass> ResolveName(const std::string &file,
                                               const TNdfTextValue &name) = 0;
  // A new object of the inline object's class, filled; null after reporting why it cannot be.
  virtual refptr<RTTI::TBaseClass> MakeInlineObject(const std::string &file,
                                                    const TNdfTextObject &object) = 0;
};

class TNdfValueBuilder {
public:
  TNdfValueBuilder(INdfObjectSource &objects, TNdfDiagnostics &diagnostics)
      : Objects(objects), Diagnostics(diagnostics) {}

  // The value as an atom of the traits' type (null traits or variant: its natural atom); null
  // after reporting why it does not fit. owner ("TClass.Property") names the value in messages.
  RTTI::TAtomRef Build(const std::string &file, const std::string &owner,
                       const TNdfTextValue &value, const RTTI::TAbstractPropertyTraits *traits);

private:
  RTTI::TAtomRef Natural(const TNdfTextValue &value, std::int32_t code);
  RTTI::TAtomRef Integer(const TNdfTextValue &value, std::int32_t code);
  RTTI::TAtomRef Real(const TNdfTextValue &value, bool wide);
  RTTI::TAtomRef Vector(const TNdfTextValue &value);
  RTTI::TAtomRef Key(const TNdfTextValue &value);
  RTTI::TAtomRef Container(const TNdfTextValue &value,
                           const RTTI::TAbstractPropertyTraits *elementTraits,
                           const RTTI::TAbstractPropertyTraits *keyTraits, bool dictionary);
  RTTI::TAtomRef Convert(const RTTI::TAtomRef &atom, const TNdfTextValue &value,
                         const RTTI::TAbstractPropertyTraits *traits);
  void Fail(const TNdfTextValue &value, const std::string &message);

  INdfObjectSource &Objects;
  TNdfDiagnostics &Diagnostics;
  // The file and owner of the value being built.
  const std::string *File = nullptr;
  const std::string *Owner = nullptr;
};

// How a value is named in messages ("integer 300", "string 'abc'", "list of 3 elements").
std::string DescribeNdfValue(const TNdfTextValue &value);

} // namespace Qelvane::Ndfc

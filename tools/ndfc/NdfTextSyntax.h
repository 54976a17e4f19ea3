// The parsed form of an NDF text file, as the compiler's reader builds it: top-level
// declarations (an exported "Name is Class ( ... )" or an unnamed root "Class ( ... )"), object
// bodies of "Property = value" lines, and values that keep their literal text and source position
// until the compiler knows the type of the property they go to. Nothing here knows the
// reflection: the same text can be read before any class is looked up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::Ndfc {

// A place in a source file; lines and columns count from 1, columns in characters.
struct TSourcePosition {
  std::uint32_t Line = 1;
  std::uint32_t Column = 1;
};

enum class ENdfTextValueKind {
  Bool,     // true, false
  Integer,  // digits with an optional "-"
  Real,     // a number with "." or an exponent, inf, nan
  String,   // 'text' ('' inside stands for ')
  Token,    // "KEY", a localisation key
  Guid,     // GUID:{...}, Text holds the 32 hexadecimal digits
  Digest,   // md5:..., Text holds the hexadecimal digits (none or 32)
  Vector,   // float2[...] and the other fixed forms, Text holds the keyword
  List,     // [ ... ]
  Map,      // MAP[ (key, value) ... ], each element a Pair
  Pair,     // (first, second)
  Nil,      // nil
  Name,     // a database name, "$/..." or relative to the transaction's name space
  Object,   // an inline object
};

struct TNdfTextObject;

struct TNdfTextValue {
  ENdfTextValueKind Kind = ENdfTextValueKind::Nil;
  TSourcePosition Position;
  // The literal's text (number, string contents, key, digits, name, vector keyword).
  std::string Text;
  bool BoolValue = false;
  // Elements of lists, maps, pairs and vector forms.
  std::vector<TNdfTextValue> Elements;
  // The object of an inline object value.
  std::unique_ptr<TNdfTextObject> Object;
};

struct TNdfTextProperty {
  std::string Name;
  TSourcePosition Position;
  TNdfTextValue Value;
};

struct TNdfTextObject {
  std::string ClassName;
  TSourcePosition ClassPosition;
  std::vector<TNdfTextProperty> Properties;
};

struct TNdfTextDeclaration {
  // Empty for an unnamed root.
  std::string ExportName;
  TSourcePosition NamePosition;
  TNdfTextObject Object;
  // False for a named declaration that a syntax error cut short: its name is declared, so that
  // references to it add no error of their own, but it has no object.
  bool Complete = true;
};

struct TNdfTextFile {
  // The file name errors are reported with.
  std::string Path;
  std::vector<TNdfTextDeclaration> Declarations;
};

} // namespace Qelvane::Ndfc

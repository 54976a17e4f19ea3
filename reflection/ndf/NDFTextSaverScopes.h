// Helpers for writing NDF text by hand with a TNDFTextSaverHelper: scopes that open an object
// body, a list or a dictionary when made and close it when they end (also when an exception
// leaves the scope), and insertions of the NDF literal forms.
//
//   {
//     TNamedObjectScope object(writer, "Sky", "TSkyDescriptor");
//     writer << NewLineAndIndent << "Colour = " << QelVector<float, 3>{1, 0.5f, 0};
//   }
#pragma once

#include "core/runtime/FastToken.h"
#include "reflection/ndf/NDFTextSaverHelper.h"
#include "reflection/rtti/Atom.h"

#include <concepts>
#include <cstdint>

namespace Qelvane {

class TFileName;
class TGUID;
template <class T, int N> struct QelVector;

// Level + 1 while it lives.
class TIndentScope {
public:
  explicit TIndentScope(TNDFTextSaverHelper &writer) : Writer(writer) { Writer.Indent(); }
  ~TIndentScope() { Writer.Unindent(); }
  TIndentScope(const TIndentScope &) = delete;
  TIndentScope &operator=(const TIndentScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// The class name, a new line, "(" ... a new line, ")".
class TObjectScope {
public:
  TObjectScope(TNDFTextSaverHelper &writer, const char *className);
  ~TObjectScope();
  TObjectScope(const TObjectScope &) = delete;
  TObjectScope &operator=(const TObjectScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// "Name is " (when named), the class name, a new line, "(", a new line ... a new line, ")".
class TNamedObjectScope {
public:
  TNamedObjectScope(TNDFTextSaverHelper &writer, const char *exportName, const char *className);
  ~TNamedObjectScope();
  TNamedObjectScope(const TNamedObjectScope &) = delete;
  TNamedObjectScope &operator=(const TNamedObjectScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// A new line, "[" ... a new line, "]".
class TListScope {
public:
  explicit TListScope(TNDFTextSaverHelper &writer);
  ~TListScope();
  TListScope(const TListScope &) = delete;
  TListScope &operator=(const TListScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// A new line, "MAP[" ... a new line, "]".
class TDictionaryScope {
public:
  explicit TDictionaryScope(TNDFTextSaverHelper &writer);
  ~TDictionaryScope();
  TDictionaryScope(const TDictionaryScope &) = delete;
  TDictionaryScope &operator=(const TDictionaryScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// "(" ... a new line, ")".
class TParenthesisScope {
public:
  explicit TParenthesisScope(TNDFTextSaverHelper &writer);
  ~TParenthesisScope();
  TParenthesisScope(const TParenthesisScope &) = delete;
  TParenthesisScope &operator=(const TParenthesisScope &) = delete;

private:
  TNDFTextSaverHelper &Writer;
};

// Manipulators: "\r\n"; the current indentation; both.
TNDFTextSaverHelper &NewLine(TNDFTextSaverHelper &writer);
TNDFTextSaverHelper &Indentation(TNDFTextSaverHelper &writer);
TNDFTextSaverHelper &NewLineAndIndent(TNDFTextSaverHelper &writer);
inline TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer,
                                       TNDFTextSaverHelper &(*manipulator)(TNDFTextSaverHelper &)) {
  return manipulator(writer);
}

// "name is ".
struct IsClause {
  const char *Name;
};
// " //" and the text.
struct Comment {
  const char *Text;
};
// The string quoted by WriteQuotedString.
struct QuotedString {
  const TQelString<char> &Text;
};
// "(" key ", " value ")", the key forced.
struct DictionaryEntry {
  RTTI::TAtomRef Key;
  RTTI::TAtomRef Value;
};

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, IsClause clause);
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, Comment comment);
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, QuotedString text);
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const DictionaryEntry &entry);
// Text as it is; returns the writer so that the insertions below chain.
template <class T>
requires std::same_as<T, const char *> TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer,
                                                                       T text) {
  static_cast<std::ostream &>(writer) << text;
  return writer;
}
// Unsigned 32-bit integers as decimal digits, bools as "true" or "false", floats as the float
// text. Exactly these types: a pointer or another number must not convert into one of them.
TNDFTextSaverHelper &WriteUnsigned(TNDFTextSaverHelper &writer, std::uint32_t value);
TNDFTextSaverHelper &WriteBool(TNDFTextSaverHelper &writer, bool value);
template <class T>
requires std::same_as<T, std::uint32_t> || std::same_as<T, bool> || std::same_as<T, float>
    TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, T value) {
  if constexpr (std::same_as<T, std::uint32_t>) {
    return WriteUnsigned(writer, value);
  } else if constexpr (std::same_as<T, bool>) {
    return WriteBool(writer, value);
  } else {
    writer.WriteFloat(value);
    return writer;
  }
}
// "float3[x,y,z]".
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const QelVector<float, 3> &value);
// The file name's text, quoted.
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const TFileName &name);
// "GUID:" and its text.
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const TGUID &guid);
// An interned token's text.
template <int Bits, int Hash, int Extra, int Flags, class Domain>
TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer,
                                const TFastToken<Bits, Hash, Extra, Flags, Domain> &token) {
  static_cast<std::ostream &>(writer) << token.c_str();
  return writer;
}

} // namespace Qelvane

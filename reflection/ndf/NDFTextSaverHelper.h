// Writes reflected objects and atom values as NDF text, the authoring syntax that the data
// compiler reads: an object is its class name and a parenthesised block of its non-default
// properties, one "Name = value" per line; lists, dictionaries, references (exported targets by
// database name, others inline), strings, numbers and identifiers have their literal forms. The
// text is UTF-8 with a byte-order mark, CR LF line ends and four blanks per nesting level on
// every platform, and numbers do not depend on the C locale. Scoped and insertion helpers for
// writing NDF text by hand are in NDFTextSaverScopes.h.
#pragma once

#include "core/runtime/OStringStreamToStream.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/Atom.h"

#include <cstdint>
#include <vector>

namespace Qelvane {

namespace RTTI {
class IAbstractProperty;
class TBaseClass;
} // namespace RTTI

class TNDFTextSaverHelper : public OStringStreamToStream<char> {
public:
  // Blanks per nesting level.
  static constexpr std::int32_t DefaultIndentationWidth = 4;
  // The UTF-8 byte-order mark that starts every NDF text.
  static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
  // A float's fixed text must fit this many characters, else another form is chosen.
  static constexpr int FloatTextCapacity = 31;
  // At most this many characters of an exported target's database name are written.
  static constexpr std::size_t MaxReferenceNameLength = 1023;

  // Comma placements.
  static constexpr std::int32_t CommaOnOwnLine = 0;
  // String cases.
  static constexpr std::int32_t StringCaseAsIs = 0;
  static constexpr std::int32_t StringCaseUpper = 1;
  static constexpr std::int32_t StringCaseLower = 2;

  // Writes the byte-order mark; the text reaches the target on flush and at destruction.
  explicit TNDFTextSaverHelper(TStream *target);
  ~TNDFTextSaverHelper() override;

  // One value with its prefix ("\r\n", indentation, name, " = " unless the name is empty), or
  // nothing when it is default and not forced, or has no text form.
  void WriteValue(const TQelString<char> &name, RTTI::TAtomRef value, bool force);
  // The object inline: its class name, a new line and its body. Throws EException naming the
  // class when the object is already being written further up (a reference cycle).
  void WriteObject(RTTI::TBaseClass &object);
  // "(", every property one level deeper, a new line, ")".
  void WriteObjectBody(RTTI::TBaseClass &object);
  // One property unless it is flagged, not readable or not writable.
  void WriteProperty(RTTI::TBaseClass &object, const TQelString<char> &name,
                     const RTTI::IAbstractProperty &property);
  // "'" + the text (after the string case) with every "'" doubled + "'".
  void WriteQuotedString(const TQelString<char> &text);
  // The float's NDF text (no exponent below 1e24, no trailing zero or ".").
  void WriteFloat(float value);
  // The double's NDF text: the text of the double as a float when that reads back as the same
  // double, else the shortest text that does (an exponent where it is shorter).
  void WriteDouble(double value);

  // "\r\n" and the current indentation.
  void NewLineAndIndent();
  // Level + 1 and level - 1, the indentation rebuilt.
  void Indent() { SetLevel(Level + 1); }
  void Unindent() { SetLevel(Level - 1); }
  std::int32_t GetLevel() const { return Level; }
  const TQelString<char> &GetIndentation() const { return Indentation; }

  // 0: the "," between elements on a line of its own; other: after the previous element.
  std::int32_t CommaPlacement = CommaOnOwnLine;
  // 0 as is, 1 upper case, 2 lower case (strings and file names).
  std::int32_t StringCase = StringCaseAsIs;

private:
  // The float's NDF text into the buffer (FloatTextCapacity characters); its length.
  static std::size_t FloatText(float value, char *text);
  void SetLevel(std::int32_t level);
  void WritePrefix(const TQelString<char> &name);
  void WriteList(const RTTI::TAbstractAtom &list);
  void WriteDictionary(const RTTI::TAbstractAtom &dictionary);
  void WriteSeparator();
  void WriteReference(const TQelString<char> &name, const RTTI::TAtomRef &value);

  std::int32_t IndentationWidth = DefaultIndentationWidth;
  std::int32_t Level = 0;
  TQelString<char> Indentation;
  // The non-exported objects being written, outermost first.
  std::vector<const RTTI::TBaseClass *> ObjectsInProgress;
};

} // namespace Qelvane

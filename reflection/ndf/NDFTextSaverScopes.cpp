#include "reflection/ndf/NDFTextSaverScopes.h"

#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "reflection/ndf/FormatGuid.h"

namespace Qelvane {

TObjectScope::TObjectScope(TNDFTextSaverHelper &writer, const char *className) : Writer(writer) {
  Writer << className;
  Writer.NewLineAndIndent();
  Writer.put('(');
  Writer.Indent();
}

TObjectScope::~TObjectScope() {
  Writer.Unindent();
  Writer.NewLineAndIndent();
  Writer.put(')');
}

TNamedObjectScope::TNamedObjectScope(TNDFTextSaverHelper &writer, const char *exportName,
                                     const char *className)
    : Writer(writer) {
  if (exportName != nullptr && *exportName != '\0') {
    Writer << IsClause{exportName};
  }
  Writer << className;
  Writer.NewLineAndIndent();
  Writer.put('(');
  Writer.Indent();
  Writer.NewLineAndIndent();
}

TNamedObjectScope::~TNamedObjectScope() {
  Writer.Unindent();
  Writer.NewLineAndIndent();
  Writer.put(')');
}

TListScope::TListScope(TNDFTextSaverHelper &writer) : Writer(writer) {
  Writer.NewLineAndIndent();
  Writer.put('[');
  Writer.Indent();
}

TListScope::~TListScope() {
  Writer.Unindent();
  Writer.NewLineAndIndent();
  Writer.put(']');
}

TDictionaryScope::TDictionaryScope(TNDFTextSaverHelper &writer) : Writer(writer) {
  Writer.NewLineAndIndent();
  Writer << "MAP[";
  Writer.Indent();
}

TDictionaryScope::~TDictionaryScope() {
  Writer.Unindent();
  Writer.NewLineAndIndent();
  Writer.put(']');
}

TParenthesisScope::TParenthesisScope(TNDFTextSaverHelper &writer) : Writer(writer) {
  Writer.put('(');
  Writer.Indent();
}

TParenthesisScope::~TParenthesisScope() {
  Writer.Unindent();
  Writer.NewLineAndIndent();
  Writer.put(')');
}

TNDFTextSaverHelper &NewLine(TNDFTextSaverHelper &writer) {
  writer << "\r\n";
  return writer;
}

TNDFTextSaverHelper &Indentation(TNDFTextSaverHelper &writer) {
  writer.write(writer.GetIndentation().c_str(),
               static_cast<std::streamsize>(writer.GetIndentation().size()));
  return writer;
}

TNDFTextSaverHelper &NewLineAndIndent(TNDFTextSaverHelper &writer) {
  writer.NewLineAndIndent();
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, IsClause clause) {
  writer << clause.Name << " is ";
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, Comment comment) {
  writer << " //" << comment.Text;
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, QuotedString text) {
  writer.WriteQuotedString(text.Text);
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const DictionaryEntry &entry) {
  writer.put('(');
  writer.WriteValue(TQelString<char>(), entry.Key, true);
  writer << ", ";
  writer.WriteValue(TQelString<char>(), entry.Value, true);
  writer.put(')');
  return writer;
}

TNDFTextSaverHelper &WriteUnsigned(TNDFTextSaverHelper &writer, std::uint32_t value) {
  static_cast<std::ostream &>(writer) << value;
  return writer;
}

TNDFTextSaverHelper &WriteBool(TNDFTextSaverHelper &writer, bool value) {
  writer << (value ? "true" : "false");
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const QelVector<float, 3> &value) {
  writer << "float3[";
  writer.WriteFloat(value.x);
  writer.put(',');
  writer.WriteFloat(value.y);
  writer.put(',');
  writer.WriteFloat(value.z);
  writer.put(']');
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const TFileName &name) {
  writer.WriteQuotedString(name.ToString());
  return writer;
}

TNDFTextSaverHelper &operator<<(TNDFTextSaverHelper &writer, const TGUID &guid) {
  writer << "GUID:";
  FormatGuid(writer, guid);
  return writer;
}

} // namespace Qelvane

#include "core/runtime/NdfErrorLog.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/UnicodeConversion.h"

#include <locale>
#include <ostream>
#include <sstream>

namespace Qelvane {

namespace {

// Indent added per level of children.
const char16_t *const kChildIndent = u"    ";

} // namespace

TNdfError::TNdfError(const TQelString<char16_t> &message, const TFileName &fileName,
                     std::int32_t line, std::int32_t column)
    : Message(message), FileName(fileName), Line(line), Column(column) {}

TNdfError::~TNdfError() = default;

void TNdfError::AddChild(const TQelString<char16_t> &message, const TFileName &fileName,
                         std::int32_t line, std::int32_t column) {
  Children.emplace_back(message, fileName, line, column);
}

void PrintNdfError(const TNdfError &entry, std::wostream &stream,
                   const TQelString<char16_t> &indent, const TNdfError *parent) {
  bool writesLine = true;
  TQelString<char16_t> text = entry.GetMessage();
  if (parent != nullptr) {
    const bool sameMessage = entry.GetMessage() == parent->GetMessage();
    writesLine =
        !(sameMessage && entry.GetFileName() == parent->GetFileName() &&
          entry.GetLine() == parent->GetLine() && entry.GetColumn() == parent->GetColumn());
    if (sameMessage) {
      text = TQelString<char16_t>();
    }
  }
  if (writesLine) {
    stream << indent;
    if (!entry.GetFileName().IsEmpty()) {
      stream << L"@file:" << entry.GetFileName().ToWideString() << L"@(" << entry.GetLine() << L":"
             << entry.GetColumn() << L") ";
    }
    stream << text << L"\n";
  }
  const TQelString<char16_t> childIndent = indent + kChildIndent;
  for (const TNdfError &child : entry.GetChildren()) {
    PrintNdfError(child, stream, childIndent, &entry);
  }
}

TNdfErrorLog::~TNdfErrorLog() = default;

TNdfError &TNdfErrorLog::Add(const TNdfError &entry) {
  return Entries.emplace_back(entry);
}

TQelString<char16_t> TNdfErrorLog::BuildReport() const {
  std::wostringstream stream;
  stream.imbue(std::locale::classic());
  const std::uint32_t count = Entries.size();
  const std::uint32_t reported = count < kReportedEntries ? count : kReportedEntries;
  for (std::uint32_t i = 0; i < reported; ++i) {
    PrintNdfError(Entries[i], stream, TQelString<char16_t>(), nullptr);
  }
  if (count > kReportedEntries) {
    stream << L"Too many errors to log them all : " << (count - kReportedEntries) << L" not logged";
  }
  const std::wstring text = stream.str();
  return TQelString<char16_t>(WcharToUtf16(text.data(), text.size()));
}

int TNdfErrorLog::Show() const {
  return MessageBoxPresenter(MessageText, TQelString<char16_t>(u"Erreurs NDF"), BuildReport(),
                             MBB_YesNo, MBI_Error);
}

} // namespace Qelvane

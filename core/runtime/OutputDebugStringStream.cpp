#include "core/runtime/OutputDebugStringStream.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/UnicodeConversion.h"

#include <string>

namespace Qelvane {

OutputDebugString_streambuf<wchar_t>::~OutputDebugString_streambuf() {
  overflow(traits_type::eof());
}

OutputDebugString_streambuf<wchar_t>::int_type
OutputDebugString_streambuf<wchar_t>::overflow(int_type c) {
  const bool endOfFile = traits_type::eq_int_type(c, traits_type::eof());
  if (!endOfFile) {
    *m_Write++ = traits_type::to_char_type(c);
  }
  if (m_Write == m_End || endOfFile || traits_type::to_char_type(c) == L'\n') {
    SendLine();
  }
  return endOfFile ? traits_type::not_eof(c) : c;
}

void OutputDebugString_streambuf<wchar_t>::SendLine() {
  *m_Write = L'\0';
  const std::size_t length = static_cast<std::size_t>(m_Write - m_Line);
  m_Write = m_Line;
  if (length == 0) {
    // Nothing pending: an empty write would only reach the sink as noise.
    return;
  }
  const std::u16string wide = WcharToUtf16(m_Line, length);
  std::string narrow;
  EncodeUtf16(wide.data(), wide.size(), narrow);
  Platform::WriteDebugOutput(narrow);
}

} // namespace Qelvane

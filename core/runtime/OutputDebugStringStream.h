#pragma once
// A wide output stream whose text goes, line by line, to the debug output (the developer's
// diagnostics channel of the platform). Each line is sent with its line end as soon as it is
// complete; a line longer than 1023 characters is sent in pieces of 1023; a partial last line is
// sent when the stream ends. Belongs to one thread at a time.
#include <ostream>
#include <streambuf>

namespace Qelvane {

template <class C> class OutputDebugString_streambuf;

template <> class OutputDebugString_streambuf<wchar_t> final : public std::wstreambuf {
public:
  // Characters of one piece sent to the debug output, with room for the terminating 0.
  static constexpr int kLineBufferSize = 1024;

  OutputDebugString_streambuf() = default;
  // Sends a pending partial line.
  ~OutputDebugString_streambuf() override;

protected:
  // Every character arrives here (there is no put area).
  int_type overflow(int_type c) override;

private:
  void SendLine();

  wchar_t m_Line[kLineBufferSize] = {};
  wchar_t *m_Write = m_Line;
  wchar_t *const m_End = m_Line + kLineBufferSize - 1;
};

template <class C> class OutputDebugString_ostream;

template <> class OutputDebugString_ostream<wchar_t> final : public std::wostream {
public:
  OutputDebugString_ostream() : std::wostream(nullptr) { rdbuf(&m_Buffer); }
  // Flushes the partial line through the buffer's end.
  ~OutputDebugString_ostream() override = default;

private:
  OutputDebugString_streambuf<wchar_t> m_Buffer;
};

} // namespace Qelvane

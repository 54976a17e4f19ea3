// A narrow output stream whose text ends up in one of the engine's byte streams: writers that
// speak std::ostream (formatters, reports) can fill a file or memory stream directly. Text is
// gathered in a string buffer and handed to the target stream on each flush and at destruction.
#pragma once

#include <ostream>
#include <sstream>

namespace Qelvane {

class TStream;

template <class Char> class OStringStreamToStream_streambuf;

// The string buffer behind the stream: `sync` writes what it holds to the target stream.
template <> class OStringStreamToStream_streambuf<char> : public std::stringbuf {
public:
  // Gathers text for `target`, which must outlive the buffer.
  explicit OStringStreamToStream_streambuf(TStream *target);
  // Writes any pending text first.
  ~OStringStreamToStream_streambuf() override;

protected:
  // Writes the gathered text (if any) to the target and empties the buffer; answers 0.
  int sync() override;

private:
  TStream *Target;
};

template <class Char> class OStringStreamToStream;

// The output stream over an owned buffer of the kind above.
template <> class OStringStreamToStream<char> : public std::ostream {
public:
  // A stream whose text goes into `target` (which must outlive it).
  explicit OStringStreamToStream(TStream *target);
  // Pending text reaches the target before the buffer goes.
  ~OStringStreamToStream() override;

private:
  OStringStreamToStream_streambuf<char> *Buffer;
};

} // namespace Qelvane

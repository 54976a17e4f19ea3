// The byte stream: the one interface through which every loader, saver and file-system component
// of the engine moves bytes. Concrete kinds live beside it: native files (TNativeFileStream),
// owned growable memory (TMemoryStream), borrowed memory (TSharedMemoryStream), views on another
// stream's bytes (TMemoryView) and whole files held in memory (TFileMemoryStream). Sizes and
// positions are unsigned 32-bit: streams refuse files of 4 GiB or more. A stream belongs to one
// thread at a time.
#pragma once

#include <cstdint>

namespace Qelvane {

template <class C> class TQelString;

// Results of TStream::ReadWithStatus.
enum EStreamReadStatus : int {
  StreamReadComplete = 0, // every requested byte was read
  StreamReadShort = 2,    // fewer bytes were available than requested
  StreamReadFailed = 260, // the system refused the read (file streams); nothing was read
};

class TStream {
public:
  TStream() = default;
  virtual ~TStream() = default;
  TStream(const TStream &) = delete;
  TStream &operator=(const TStream &) = delete;

  // A text naming what the stream reads (a file name, a description); "no info" by default.
  virtual void GetDescription(TQelString<char> &description) const;
  // Size in bytes.
  virtual std::uint32_t GetSize() = 0;
  // Current position.
  virtual std::uint32_t GetPosition() = 0;
  // Moves to the position (not checked against the size); answers the new position.
  virtual std::uint32_t SetPosition(std::uint32_t position) = 0;
  // Reads count bytes the caller knows are there; reports nothing.
  virtual void Read(void *destination, std::uint32_t count) = 0;
  // Reads up to count bytes; answers the count read and sets status (EStreamReadStatus).
  virtual std::uint32_t ReadWithStatus(void *destination, std::uint32_t count, int &status) = 0;
  // Writes count bytes at the position.
  virtual void Write(const void *source, std::uint32_t count) = 0;
  // Changes the size.
  virtual void SetSize(std::uint32_t size) = 0;
};

} // namespace Qelvane

// The common face of the simulation's save streams. Every writer (physical, chunk, checksum) and
// every reader (physical, chunk) carries a version and the current save/load context, and moves
// bytes through one virtual operation, so that any of them can be the parent of a chunk.
//
// Saved games are outside input: readers never read outside the bytes they were given. A read
// that runs past a chunk's window or the end of the stream yields zeros and marks the reader and
// every reader above it failed, so the loading code can report the failure once at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qelvane::IA {

class TSaveLoadContext;

// The version every writer of this program writes: old saves are read through the version tests
// of the reading code, never rejected.
constexpr std::uint32_t kCurrentSaveVersion = 3;

class TSaveWriter {
public:
  TSaveWriter(std::uint32_t version, TSaveLoadContext *context)
      : Version(version), Context(context) {}
  TSaveWriter(const TSaveWriter &) = delete;
  TSaveWriter &operator=(const TSaveWriter &) = delete;
  virtual ~TSaveWriter() = default;

  // Appends size bytes.
  virtual void Write(const void *data, std::uint32_t size) = 0;

  // Writes a plain value as its little-endian memory image.
  template <class T> void WriteValue(const T &value) {
    static_assert(std::is_trivially_copyable_v<T>, "saved fields are plain values");
    Write(&value, sizeof(T));
  }

  std::uint32_t GetVersion() const { return Version; }
  TSaveLoadContext *GetContext() const { return Context; }

protected:
  std::uint32_t Version;
  TSaveLoadContext *Context;
};

class TSaveReader {
public:
  TSaveReader(std::uint32_t version, TSaveLoadContext *context, TSaveReader *parent)
      : Version(version), Context(context), Parent(parent) {}
  TSaveReader(const TSaveReader &) = delete;
  TSaveReader &operator=(const TSaveReader &) = delete;
  virtual ~TSaveReader() = default;

  // Copies the next size bytes; past the end, the missing bytes read as zero and the reader fails.
  virtual void Read(void *data, std::uint32_t size) = 0;

  // Reads a plain value saved as its memory image (zero when the bytes are missing).
  template <class T> T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>, "saved fields are plain values");
    T value{};
    Read(&value, sizeof(T));
    return value;
  }

  // The version of the stream or the opened chunk; 0 for an absent chunk.
  std::uint32_t GetVersion() const { return Version; }
  TSaveLoadContext *GetContext() const { return Context; }
  // True once this reader, or a chunk opened under it, read past its bytes.
  bool HasFailed() const { return Failed; }
  // Marks this reader and every reader above it failed.
  void MarkFailed() {
    for (TSaveReader *reader = this; reader != nullptr; reader = reader->Parent) {
      reader->Failed = true;
    }
  }

protected:
  std::uint32_t Version;
  TSaveLoadContext *Context;
  TSaveReader *Parent;
  bool Failed = false;
};

} // namespace Qelvane::IA

// A stream straight over an open operating-system file: what the real-disk and data-pack
// components answer OpenNativeStream with, and the source that a TFileMemoryStream loads from and
// saves to. Sizes and positions are 32-bit: files of 4 GiB or more are refused where they are
// opened. Built only by file-system components, which open the file for it.
#pragma once

#include "core/files/Stream.h"
#include "core/memory/RefPtr.h"
#include "core/platform/Files.h"
#include "core/runtime/FileName.h"

#include <string>

namespace Qelvane {

class TNativeFileStream : public TStream, public TWeakAndRefCountable {
public:
  // Takes the open file; keeps the name, the open flags and the path it was opened at (used to
  // open the same file again with a position of its own).
  TNativeFileStream(Platform::File &&file, const TFileName &name, int openFlags,
                    std::string nativePath = std::string());
  // Closes the file.
  ~TNativeFileStream() override;

  // The file name as rendered text, alias included.
  void GetDescription(TQelString<char> &description) const override;
  // The file's size (low 32 bits).
  std::uint32_t GetSize() override;
  std::uint32_t GetPosition() override;
  // Moves to the position from the start; answers the new position.
  std::uint32_t SetPosition(std::uint32_t position) override;
  // Reads what the system gives, up to count bytes.
  void Read(void *destination, std::uint32_t count) override;
  // Reads up to count bytes: status 2 when fewer came, 260 (nothing read) on a system error.
  std::uint32_t ReadWithStatus(void *destination, std::uint32_t count, int &status) override;
  // Writes through to the file; raises EVolumeFull when the disk is full and logs other failures.
  void Write(const void *source, std::uint32_t count) override;
  // Changes the file's length; raises EVolumeFull when the disk is full, and only logs other
  // failures (the file is then unchanged).
  void SetSize(std::uint32_t size) override;
  // The size widened to 64 bits.
  virtual std::uint64_t GetSize64();
  // Moves to offset from the start, size - offset from the end, or position + offset; a target
  // beyond the size is refused (answers 0, nothing moves). Answers the new position.
  virtual std::uint32_t Seek(std::uint32_t offset, int origin);

  // Writes every byte or answers the system's error (0 on success): for savers that must know.
  int WriteChecked(const void *source, std::uint32_t count);
  // Forces written bytes to the disk; 0 or the system's error.
  int Flush();

  const TFileName &GetFileName() const { return Name; }
  int GetOpenFlags() const { return OpenFlags; }
  const std::string &GetNativePath() const { return NativePath; }
  // The same file opened again for reading under the name, with a file position of its own (it
  // shares nothing with this stream); null when it cannot be opened.
  refptr<TNativeFileStream> OpenAgainForReading(const TFileName &name) const;

private:
  Platform::File File;
  int OpenFlags;
  TFileName Name;
  std::string NativePath;
};

} // namespace Qelvane

#include "core/files/NativeFileStream.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/FileExceptions.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/SystemErrorText.h"

#include <cerrno>

namespace Qelvane {

namespace {

constexpr int kOpenForReading = 1;

// The cause of a failed size change, for the developer's log.
const char *SetSizeFailureText(int error) {
  switch (error) {
  case EBADF:
    return "Invalid descriptor";
  case EACCES:
  case EPERM:
    return "File locked against access";
  case EINVAL:
    return "Negative size given";
  default:
    return "Unknown error";
  }
}

} // namespace

TNativeFileStream::TNativeFileStream(Platform::File &&file, const TFileName &name, int openFlags,
                                     std::string nativePath)
    : File(std::move(file)), OpenFlags(openFlags), Name(name), NativePath(std::move(nativePath)) {}

TNativeFileStream::~TNativeFileStream() = default;

void TNativeFileStream::GetDescription(TQelString<char> &description) const {
  description = Name.ToString();
}

std::uint32_t TNativeFileStream::GetSize() {
  std::uint64_t size = 0;
  File.Size(&size);
  return static_cast<std::uint32_t>(size);
}

std::uint64_t TNativeFileStream::GetSize64() {
  return GetSize();
}

std::uint32_t TNativeFileStream::GetPosition() {
  std::uint64_t position = 0;
  File.Seek(0, Platform::SeekOrigin::Current, &position);
  return static_cast<std::uint32_t>(position);
}

std::uint32_t TNativeFileStream::SetPosition(std::uint32_t position) {
  std::uint64_t reached = 0;
  File.Seek(position, Platform::SeekOrigin::Begin, &reached);
  return static_cast<std::uint32_t>(reached);
}

void TNativeFileStream::Read(void *destination, std::uint32_t count) {
  std::uint64_t read = 0;
  File.Read(destination, count, &read);
}

std::uint32_t TNativeFileStream::ReadWithStatus(void *destination, std::uint32_t count,
                                                int &status) {
  status = StreamReadComplete;
  std::uint64_t read = 0;
  if (File.Read(destination, count, &read) != 0) {
    status = StreamReadFailed;
    return 0;
  }
  if (read < count) {
    status = StreamReadShort;
  }
  return static_cast<std::uint32_t>(read);
}

void TNativeFileStream::Write(const void *source, std::uint32_t count) {
  const int error = WriteChecked(source, count);
  if (error == ENOSPC) {
    throw EVolumeFull(error);
  }
  if (error != 0) {
    std::string text;
    Platform::GetSystemErrorText(error, text);
    Platform::WriteDebugOutput("[TNativeFileStream::Write] " + Name.ToString().ToStdString() +
                               ": " + text + "\n");
  }
}

int TNativeFileStream::WriteChecked(const void *source, std::uint32_t count) {
  return count == 0 ? 0 : File.Write(source, count);
}

int TNativeFileStream::Flush() {
  return File.Flush();
}

void TNativeFileStream::SetSize(std::uint32_t size) {
  const int error = File.Resize(size);
  if (error == 0) {
    return;
  }
  if (error == ENOSPC) {
    throw EVolumeFull(error);
  }
  std::string text = "[TNativeFileStream::SetSize] ";
  text += SetSizeFailureText(error);
  text += "\n";
  Platform::WriteDebugOutput(text);
}

std::uint32_t TNativeFileStream::Seek(std::uint32_t offset, int origin) {
  const std::uint64_t size = GetSize();
  std::uint64_t target;
  if (origin == SeekFromStart) {
    target = offset;
  } else if (origin == SeekFromEnd) {
    // An offset larger than the size wraps around and is refused below.
    target = size - offset;
  } else {
    target = std::uint64_t(GetPosition()) + offset;
  }
  if (target > size) {
    return 0;
  }
  return SetPosition(static_cast<std::uint32_t>(target));
}

refptr<TNativeFileStream> TNativeFileStream::OpenAgainForReading(const TFileName &name) const {
  if (NativePath.empty()) {
    return nullptr;
  }
  Platform::File file;
  if (file.Open(NativePath, Platform::kOpenRead) != 0) {
    return nullptr;
  }
  return refptr<TNativeFileStream>(
      new TNativeFileStream(std::move(file), name, kOpenForReading, NativePath));
}

} // namespace Qelvane

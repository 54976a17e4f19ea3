#include "core/files/FileMemoryStream.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/Exception.h"

namespace Qelvane {

namespace {

constexpr int kOpenRead = 1;
constexpr int kOpenWrite = 2;

} // namespace

TFileMemoryStream::TFileMemoryStream(const TFileName &name, int openFlags)
    : TFileMemoryStream(name, openFlags, 0, 0) {}

TFileMemoryStream::TFileMemoryStream(const TFileName &name, int openFlags,
                                     std::uint32_t rangeOffset, std::uint32_t rangeSize)
    : Name(name), OpenFlags(openFlags), RangeFlag(rangeOffset != 0 || rangeSize != 0),
      RangeOffset(rangeOffset), RangeSize(rangeSize) {}

TFileMemoryStream::~TFileMemoryStream() {
  if (Source != nullptr && (OpenFlags & kOpenWrite) != 0) {
    // A destructor cannot report: a failed save is written to the developer's log.
    try {
      Save();
    } catch (const EException &failure) {
      Platform::WriteDebugOutput(std::string("TFileMemoryStream: saving ") +
                                 Name.ToString().c_str() + " failed: " + failure.what() + "\n");
    } catch (...) {
      Platform::WriteDebugOutput(std::string("TFileMemoryStream: saving ") +
                                 Name.ToString().c_str() + " failed\n");
    }
  }
  ReleaseSource();
}

void TFileMemoryStream::GetDescription(TQelString<char> &description) const {
  description = Name.ToString();
}

bool TFileMemoryStream::AttachSource(TStream *source, TWeakAndRefCountable *counted, int &status) {
  status = StreamReadComplete;
  if ((OpenFlags & kOpenRead) != 0 && !Load(*source, status)) {
    return false;
  }
  if ((OpenFlags & kOpenWrite) != 0 && source != Source) {
    AddStrongReference(counted);
    ReleaseSource();
    Source = source;
    SourceCount = counted;
  }
  return true;
}

bool TFileMemoryStream::Load(TStream &source, int &status) {
  const std::uint32_t size = RangeFlag ? RangeSize : source.GetSize();
  Content.SetPosition(0);
  Content.SetSize(size);
  source.SetPosition(RangeOffset);
  source.ReadWithStatus(Content.GetData(), size, status);
  return status == StreamReadComplete;
}

void TFileMemoryStream::Save() {
  if (!RangeFlag) {
    Source->SetSize(Content.GetSize());
  }
  Source->SetPosition(RangeOffset);
  Source->Write(Content.GetData(), Content.GetSize());
  Content.SetPosition(0);
}

void TFileMemoryStream::ReleaseSource() {
  if (SourceCount != nullptr) {
    TWeakAndRefCountable *counted = SourceCount;
    Source = nullptr;
    SourceCount = nullptr;
    ReleaseStrongReference(counted);
  }
}

} // namespace Qelvane

// A whole file (or a byte range of a file) held in memory: the real-disk and data-pack components
// answer OpenStream with one. It loads its bytes from a source stream when attached and, when
// opened for writing, writes them back to that source once, when its last reference goes.
#pragma once

#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"

namespace Qelvane {

class TFileMemoryStream : public TAbstractMemoryStream {
public:
  // The memory holding the bytes.
  class TFileMemoryStreamContent : public TMemoryStream {
  public:
    TFileMemoryStreamContent() = default;
    QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TFileMemoryStreamContent)
  };

  // The whole file: empty content, no source yet.
  TFileMemoryStream(const TFileName &name, int openFlags);
  // A range of the file; the range applies when the offset or the size is non-zero.
  TFileMemoryStream(const TFileName &name, int openFlags, std::uint32_t rangeOffset,
                    std::uint32_t rangeSize);
  // Saves to the source when opened for writing, then releases it.
  ~TFileMemoryStream() override;

  // With the read flag, loads the bytes (the range, or the whole source) and answers false with
  // the read status when that fails; with the write flag, keeps the source to save into. Status 0
  // otherwise.
  template <class S> bool AttachSource(const refptr<S> &source, int &status) {
    return AttachSource(static_cast<TStream *>(source.Get()),
                        static_cast<TWeakAndRefCountable *>(source.Get()), status);
  }

  const TFileName &GetFileName() const { return Name; }
  int GetOpenFlags() const { return OpenFlags; }
  bool HasRange() const { return RangeFlag; }

  // The file name as rendered text, alias included.
  void GetDescription(TQelString<char> &description) const override;
  std::uint32_t GetSize() override { return Content.GetSize(); }
  std::uint32_t GetPosition() override { return Content.GetPosition(); }
  std::uint32_t SetPosition(std::uint32_t position) override {
    return Content.SetPosition(position);
  }
  void Read(void *destination, std::uint32_t count) override { Content.Read(destination, count); }
  std::uint32_t ReadWithStatus(void *destination, std::uint32_t count, int &status) override {
    return Content.ReadWithStatus(destination, count, status);
  }
  void Write(const void *source, std::uint32_t count) override { Content.Write(source, count); }
  void SetSize(std::uint32_t size) override { Content.SetSize(size); }
  void *GetData() override { return Content.GetData(); }
  std::uint32_t Seek(std::uint32_t offset, int origin) override {
    return Content.Seek(offset, origin);
  }
  // Provider side: a file held in memory keeps its size.
  void Resize(std::uint64_t) override {}

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TFileMemoryStream)

private:
  bool AttachSource(TStream *source, TWeakAndRefCountable *counted, int &status);
  bool Load(TStream &source, int &status);
  void Save();
  void ReleaseSource();

  TFileName Name;
  int OpenFlags;
  bool RangeFlag;
  std::uint32_t RangeOffset;
  std::uint32_t RangeSize;
  // The source and its count (the same object seen through its two bases).
  TStream *Source = nullptr;
  TWeakAndRefCountable *SourceCount = nullptr;
  TFileMemoryStreamContent Content;
};

} // namespace Qelvane

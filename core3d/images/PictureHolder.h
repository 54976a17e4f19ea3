// Keeps one captured picture, 32-bit (TImage32) or 64-bit (TImage64), and forwards the operations
// the screenshot writers need without their knowing which kind it holds. The holder owns a copy
// of the image it was made from. Its count is a plain integer: a holder belongs to the one thread
// that takes the screenshot.
#pragma once

#include "core3d/images/Image.h"

#include <cstdint>

namespace Qelvane {

class TPictureHolder {
public:
  // Kinds of picture held.
  enum EKind : std::int32_t {
    KindNone = 0,
    Kind32 = 1,
    Kind64 = 2,
  };

  // Holds nothing; count 0.
  TPictureHolder() = default;
  // Holds a copy of the image; count 0. Throws std::bad_alloc when the copy cannot be had.
  explicit TPictureHolder(const TImage32 &image);
  explicit TPictureHolder(const TImage64 &image);
  TPictureHolder(const TPictureHolder &) = delete;
  TPictureHolder &operator=(const TPictureHolder &) = delete;

  // Takes a reference.
  void AddReference() { ++Count; }
  // Drops a reference; at 0 the holder and its image are destroyed.
  void Release();
  std::int32_t GetReferenceCount() const { return Count; }

  EKind GetKind() const { return Kind; }
  // The held image of that kind, or null.
  TImage32 *GetImage32() const { return Image32.Get(); }
  TImage64 *GetImage64() const { return Image64.Get(); }

  // Resamples a 32-bit picture; a 64-bit one does not change.
  void Resize(TImageSize size);
  // The first pixel of row y of the picture; null when nothing is held.
  void *GetRow(std::uint32_t y) const;
  // Sets every alpha to alpha x 255 (32-bit) or x 65535 (64-bit), truncated; alpha is taken
  // within 0..1 (NaN as 0).
  void SetAlpha(float alpha);
  // Turns the picture (EImageRotation).
  void Rotate(int kind);
  // Writes the picture to the file (TImage::Save); false when nothing is held or saving failed.
  bool Save(const TFileName &name) const;
  // Makes the destination a copy of a held 64-bit picture; nothing otherwise.
  void CopyTo(TImage64 &destination) const;

private:
  ~TPictureHolder() = default;

  std::int32_t Count = 0;
  EKind Kind = KindNone;
  refptr<TImage32> Image32;
  refptr<TImage64> Image64;
};

} // namespace Qelvane

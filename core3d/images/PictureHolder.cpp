#include "core3d/images/PictureHolder.h"

#include <cmath>

namespace Qelvane {

namespace {

// Largest channel values of the two kinds.
constexpr float kLargest8 = 255.0f;
constexpr float kLargest16 = 65535.0f;

// Alpha within 0..1; NaN, whose conversion would be undefined, reads as 0.
float ClampedAlpha(float alpha) {
  if (std::isnan(alpha)) {
    return 0.0f;
  }
  return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

} // namespace

TPictureHolder::TPictureHolder(const TImage32 &image)
    : Kind(Kind32), Image32(new TImage32(image)) {}

TPictureHolder::TPictureHolder(const TImage64 &image)
    : Kind(Kind64), Image64(new TImage64(image)) {}

void TPictureHolder::Release() {
  if (--Count <= 0) {
    delete this;
  }
}

void TPictureHolder::Resize(TImageSize size) {
  if (Kind == Kind32) {
    Image32->Resize(size);
  } else if (Kind == Kind64) {
    Image64->Resize(size);
  }
}

void *TPictureHolder::GetRow(std::uint32_t y) const {
  if (Kind == Kind32) {
    return Image32->GetRow(y);
  }
  if (Kind == Kind64) {
    return Image64->GetRow(y);
  }
  return nullptr;
}

void TPictureHolder::SetAlpha(float alpha) {
  const float clamped = ClampedAlpha(alpha);
  if (Kind == Kind32) {
    // Single precision, truncated toward zero.
    Image32->SetAlpha(std::uint8_t(clamped * kLargest8));
  } else if (Kind == Kind64) {
    Image64->SetAlpha(std::uint16_t(clamped * kLargest16));
  }
}

void TPictureHolder::Rotate(int kind) {
  if (Kind == Kind32) {
    Image32->Rotate(kind);
  } else if (Kind == Kind64) {
    Image64->Rotate(kind);
  }
}

bool TPictureHolder::Save(const TFileName &name) const {
  if (Kind == Kind32) {
    return Image32->Save(name);
  }
  if (Kind == Kind64) {
    return Image64->Save(name);
  }
  return false;
}

void TPictureHolder::CopyTo(TImage64 &destination) const {
  if (Kind == Kind64 && &destination != Image64.Get()) {
    destination = *Image64;
  }
}

} // namespace Qelvane

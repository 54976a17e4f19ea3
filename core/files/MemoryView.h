// A counted view on a byte range of a memory-view provider: a shared stream over the provider's
// bytes that counts itself in the provider's live views for its lifetime. It holds no reference
// on the provider, which must outlive it.
#pragma once

#include "core/files/SharedMemoryStream.h"

namespace Qelvane {

class TMemoryView : public TSharedMemoryStream {
public:
  // A view with no range yet.
  explicit TMemoryView(TMemoryViewProvider &provider);
  // A view over [base, base + size) of the provider's bytes.
  TMemoryView(TMemoryViewProvider &provider, void *base, std::uint32_t size);
  ~TMemoryView() override;

  // The provider viewed.
  TMemoryViewProvider &GetViewedProvider() const { return *Provider; }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TMemoryView)

private:
  TMemoryViewProvider *Provider;
};

} // namespace Qelvane

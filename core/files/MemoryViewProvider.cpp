#include "core/files/MemoryViewProvider.h"

#include "core/files/MemoryView.h"

namespace Qelvane {

TMemoryViewProvider::~TMemoryViewProvider() {
  if (Maker != nullptr) {
    Maker->Providers.erase(this);
  }
}

void TMemoryViewProvider::Resize(std::uint64_t) {}

refptr<TMemoryViewProvider> TMemoryViewProvider::GetView(std::uint64_t offset, std::uint64_t size) {
  refptr<TMemoryView> view = CreateView(offset, size);
  return refptr<TMemoryViewProvider>(view.Get());
}

refptr<TMemoryView> TMemoryViewProvider::CreateWholeView() {
  return CreateView(0, GetProviderSize());
}

void TMemoryViewProvider::EnsureSize(std::uint64_t offset, std::uint64_t size) {
  const std::uint64_t end = offset + size;
  if (end > GetProviderSize()) {
    Resize(end);
  }
}

TAbstractMemoryViewProviderMaker::~TAbstractMemoryViewProviderMaker() {
  for (TMemoryViewProvider *provider : Providers) {
    provider->Maker = nullptr;
  }
}

refptr<TMemoryViewProvider> TAbstractMemoryViewProviderMaker::MakeProvider(std::uint64_t first,
                                                                           std::uint64_t second,
                                                                           std::uint64_t third,
                                                                           std::uint64_t fourth) {
  refptr<TMemoryViewProvider> provider = CreateProvider(first, second, third, fourth);
  if (provider) {
    Providers.insert(provider.Get());
    provider->Maker = this;
  }
  return provider;
}

} // namespace Qelvane

#include "core/files/MemoryView.h"

namespace Qelvane {

TMemoryView::TMemoryView(TMemoryViewProvider &provider) : Provider(&provider) {
  Provider->AddLiveView();
}

TMemoryView::TMemoryView(TMemoryViewProvider &provider, void *base, std::uint32_t size)
    : TSharedMemoryStream(base, size), Provider(&provider) {
  Provider->AddLiveView();
}

TMemoryView::~TMemoryView() {
  Provider->RemoveLiveView();
}

} // namespace Qelvane

#include "core/runtime/BlockingMessageBox.h"

#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/UnicodeConversion.h"

#include <cstring>

namespace Qelvane {

void ShowBlockingMessageBox(const char *text, const char *caption) {
  Platform::MessageBoxRequest request;
  DecodeUtf8(text, text ? std::strlen(text) : 0, request.text);
  DecodeUtf8(caption, caption ? std::strlen(caption) : 0, request.caption);
  request.buttons = MBB_Ok;
  request.icon = 0;
  Platform::PresentMessageBox(request);
}

} // namespace Qelvane

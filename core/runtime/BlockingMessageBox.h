#pragma once
// The last-resort box of a failing thread body: plain text, a caption and one OK button, shown
// without the formatting, stack capture and ignore memory of ordinary message boxes, so it still
// works when those are what failed.
namespace Qelvane {

// Shows the box and returns once it is dismissed.
void ShowBlockingMessageBox(const char *text, const char *caption);

} // namespace Qelvane

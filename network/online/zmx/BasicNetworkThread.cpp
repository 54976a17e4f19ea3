#include "network/online/zmx/BasicNetworkThread.h"

#include "core/platform/Thread.h"

namespace Qelvane::ZMX {

TBasicNetworkThread::TBasicNetworkThread()
    : TBasicThread(0, Platform::kPriorityBelowNormal, kStackSize) {}

TBasicNetworkThread::~TBasicNetworkThread() {
  Done.Close();
}

} // namespace Qelvane::ZMX

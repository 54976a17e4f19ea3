#include "application/sync/SynchronisationItem_ChangeIATick.h"

namespace Qelvane {

void TSynchronisationItem_ChangeIATick::AfterExecute() {
  TSynchronisationQueue::GetInstance()->UpdateIATickTiming();
  DeleteAfterExecute();
}

} // namespace Qelvane

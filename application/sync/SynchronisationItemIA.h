// An item that the main thread creates, posts and executes, and that the simulation thread
// receives (after-executes and deletes): the player's orders and presentation requests to the
// simulation. Create it on the main thread only.
#pragma once

#include "application/sync/SynchronisationQueue.h"

namespace Qelvane {

class TSynchronisationItemIA : public TSynchronisationItemImpl<&TSynchronisationQueue::ListFor3D,
                                                               &TSynchronisationQueue::ListForIA> {
};

} // namespace Qelvane

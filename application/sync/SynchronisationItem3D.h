// An item that the simulation thread creates, posts and executes, and that the main thread
// receives (after-executes and deletes): graphic updates, effect launches, camera commands, tick
// notices. Create it on the simulation thread only.
#pragma once

#include "application/sync/SynchronisationQueue.h"

namespace Qelvane {

class TSynchronisationItem3D : public TSynchronisationItemImpl<&TSynchronisationQueue::ListForIA,
                                                               &TSynchronisationQueue::ListFor3D> {
};

} // namespace Qelvane

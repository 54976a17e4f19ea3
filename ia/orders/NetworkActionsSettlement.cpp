#include "ia/orders/NetworkActionsSettlement.h"

namespace Qelvane::IA {

// The second unit is resolved first: a mismatch found on either flags the turn the same way.

void TNetworkActionConnectAgglos::Execute(INetworkActionWorld &world) {
  TModularUnitInstance *to = ResolveUnit(world, Second);
  TModularUnitInstance *from = ResolveUnit(world, First);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->PostConnectionMessage(from, to);
  }
}

void TNetworkActionRegroupAgglos::Execute(INetworkActionWorld &world) {
  TModularUnitInstance *to = ResolveUnit(world, Second);
  TModularUnitInstance *from = ResolveUnit(world, First);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->PostRegroupementMessage(from, to);
  }
}

void TNetworkActionCollectResource::Execute(INetworkActionWorld &world) {
  TModularUnitInstance *resource = ResolveUnit(world, Second);
  TModularUnitInstance *collector = ResolveUnit(world, First);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->PostResourceCollectionMessage(collector, resource);
  }
}

} // namespace Qelvane::IA

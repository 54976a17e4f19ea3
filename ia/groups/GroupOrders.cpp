#include "ia/groups/GroupOrders.h"

#include "ia/groups/GroupActionPathBase.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Qelvane::IA {
namespace {

// The clustering modes: plain travel clusters, the groups inside a cluster, the mode the first
// unit's flag asks for and the mode that keeps the list whole.
constexpr std::int32_t kClusterTravel = 0;
constexpr std::int32_t kClusterGroups = 1;
constexpr std::int32_t kClusterFlagged = 2;
constexpr std::int32_t kClusterWhole = 3;

// The groups of one travel cluster and the path they share.
struct TClusterGroups {
  std::vector<IOrderGroup *> Groups;
  std::unique_ptr<TPath> Path;
};

void SortByOrderingKey(std::vector<IOrderGroup *> &groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const IOrderGroup *l, const IOrderGroup *r) {
    return l->GetOrderingKey() < r->GetOrderingKey();
  });
}

} // namespace

bool TakesOrdersOneByOne(const TBaseUnite &unit) {
  return unit.HasStatusFlag(kOwnOrdersFlag) || unit.HasStatusFlag(kOwnOrdersFlagB);
}

std::int32_t GroupPathMode(const TBaseUniteList &units, const TOrderParams &options) {
  bool allGainOnRoads = true;
  for (std::uint32_t i = 0; i < units.GetCount() && allGainOnRoads; ++i) {
    allGainOnRoads = TGroupPathNeighbours::Get().GetRoadWeight(*units.Get(i)) != 0.0f;
  }
  return TGroupActionPathBase::ChoosePathMode(allGainOnRoads, options.Flags[0] != 0,
                                              options.Flags[1] != 0);
}

void GiveOrderToEachUnit(const TBaseUniteList &members, std::int32_t orderType, TBaseUnite *target,
                         const Vector3 &destination, std::int32_t orderFlags,
                         const TOrderParams &options, bool giveNow) {
  for (std::uint32_t i = 0; i < members.GetCount(); ++i) {
    TBaseUnite *member = members.Get(i);
    if (member->GetMouvementHandler() == nullptr) {
      continue;
    }
    if (orderType == TOrderType::FollowFormation) {
      orderType = TOrderType::Move;
    }
    if (giveNow) {
      member->GiveOrder(orderType, destination,
                        target != nullptr ? target->GetId() : TModularUnitId(), options,
                        orderFlags);
    }
  }
}

void GiveOrderToGroup(IOrderGroup &group, const TGroupOrderParams &params) {
  const TBaseUniteList &members = group.GetMembers();
  if (members.GetCount() != 0 && TakesOrdersOneByOne(*members.Get(0))) {
    GiveOrderToEachUnit(members, params.OrderType, params.Target, params.Destination,
                        params.OrderFlags, params.Options, params.GiveNow != 0);
    return;
  }
  TGroupOrderParams groupParams = params;
  if (groupParams.OrderType == TOrderType::Move) {
    groupParams.OrderType = TOrderType::FollowFormation;
  }
  group.GiveGroupOrder(groupParams);
}

void GiveOrderToUnitList(IGroupOrderServices &services, std::int32_t orderType,
                         const TBaseUniteList &units, const Vector3 &destination,
                         TBaseUnite *target, const TOrderParams &options, std::int32_t orderFlags,
                         const TUnitPositions *unitPositions) {
  if (units.GetCount() == 0) {
    return;
  }
  TGroupOrderParams params;
  params.OrderType = orderType;
  params.Target = target;
  params.Destination = destination;
  params.OrderFlags = orderFlags;
  params.UnitPositions = unitPositions;
  params.Options = options;
  params.GiveNow = 1;
  const Vector3 centre = services.Centroid(units);
  const float dx = destination.x - centre.x;
  const float dy = destination.y - centre.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.0f) {
    params.Facing[0] = dx / length;
    params.Facing[1] = dy / length;
  }

  TBaseUniteList travelling = units;
  TBaseUniteList inReach;
  if (orderType == TOrderType::Attack) {
    inReach = services.SelectUnitsWithTargetInReach(travelling, target);
    for (std::uint32_t i = 0; i < inReach.GetCount(); ++i) {
      travelling.Remove(inReach.Get(i));
    }
  }

  std::vector<TClusterGroups> pairs;
  if (travelling.GetCount() != 0) {
    const std::int32_t mode = travelling.Get(0)->HasStatusFlag(kClusterModeFlag) ? kClusterFlagged
                              : options.Flags[2] != 0                             ? kClusterWhole
                                                                                  : kClusterTravel;
    for (const TBaseUniteList &cluster : services.Cluster(travelling, mode)) {
      if (cluster.GetCount() == 0) {
        continue;
      }
      TClusterGroups pair;
      pair.Path = std::make_unique<TPath>();
      services.ComputeGroupPath(orderType, cluster, destination, target,
                                GroupPathMode(cluster, options), *pair.Path);
      if (options.Flags[2] != 0) {
        pair.Groups.push_back(services.CreateGroup(cluster));
      } else {
        for (const TBaseUniteList &members : services.Cluster(cluster, kClusterGroups)) {
          if (members.GetCount() != 0) {
            pair.Groups.push_back(services.CreateGroup(members));
          }
        }
        SortByOrderingKey(pair.Groups);
      }
      if (!pair.Groups.empty()) {
        pairs.push_back(std::move(pair));
      }
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const TClusterGroups &l, const TClusterGroups &r) {
    return l.Groups.front()->GetOrderingKey() < r.Groups.front()->GetOrderingKey();
  });
  for (const TClusterGroups &pair : pairs) {
    params.Path = pair.Path.get();
    params.DirectPaths = 0;
    for (IOrderGroup *group : pair.Groups) {
      GiveOrderToGroup(*group, params);
    }
  }

  for (std::uint32_t i = 0; i < inReach.GetCount(); ++i) {
    TBaseUnite *unit = inReach.Get(i);
    TBaseUniteList single;
    single.Add(unit);
    IOrderGroup *group = services.CreateGroup(single);
    TPath path;
    services.ComputeAttackApproachPath(*unit, target, GroupPathMode(single, options), path);
    params.Path = &path;
    params.DirectPaths = 1;
    GiveOrderToGroup(*group, params);
  }
}

} // namespace Qelvane::IA

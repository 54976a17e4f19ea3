#include "ia/unit/OrderType.h"

#include "core/runtime/MessageBox.h"

namespace Qelvane::IA {
namespace {

constexpr const char *kOrderNames[TOrderType::Length] = {
    "FollowFormation", "Land",           "Bombarder",         "Parachuter",
    "Move",            "Voir",           "Attack",            "Replier",
    "Capture",         "DoNothing",      "Stop",              "PositionInterdite",
    "LoadIntoTransport", "LoadUnit",     "UnloadFromTransport", "MergeCompany",
    "MoveAndAttack",   "FollowUnit",     "GoUp",              "GoDown",
    "Shoot",           "SplitCompany",   "SupplyUnit",        "AskForSupply",
    "GoGetSupply",     "RegroupCompany", "Rout",              "StandBy",
    "GenericLoadUnit", "AskedForSupply"};

} // namespace

const char *TOrderType::ToString(std::int32_t value) {
  if (value >= 0 && value < Length) {
    return kOrderNames[value];
  }
  if (value == Length) {
    return "Length";
  }
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Show(u"Invalid Order Value given to TOrderType::ToString: %1", value);
  return "INVALID ORDER";
}

} // namespace Qelvane::IA

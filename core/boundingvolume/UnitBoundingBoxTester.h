// Marks the volumes whose tests are formulated on the unit cube [−1, 1]³ seen through a box
// matrix; it carries no data.
#pragma once

namespace Qelvane::BoundingVolume {

class TUnitBoundingBoxTester {};

} // namespace Qelvane::BoundingVolume

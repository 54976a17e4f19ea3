#include "core3d/areas/Area.h"

#include <utility>

namespace Qelvane {

TArea::TArea(std::int32_t id, TQelString<char> name, TAreaGeometry geometry,
             evector<std::int32_t> neighbours)
    : Id(id), Name(std::move(name)), Geometry(std::move(geometry)),
      Neighbours(std::move(neighbours)) {}

} // namespace Qelvane

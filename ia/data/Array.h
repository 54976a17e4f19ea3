// Two-dimensional arrays of cells that the simulation hands to scripts and to the strategic AI
// (grids over the map: occupancy bytes, counts, indices). Cells are stored row after row, cell
// (x, y) at index y * width + x. Indices are not checked: callers keep 0 <= x < width and
// 0 <= y < height. The interfaces are what scripts see; TByteArray and TUnsignedArray are the
// kinds the engine makes.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>
#include <new>

namespace Qelvane::IA {

// A cell address.
struct TArrayPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class IArray {
public:
  IArray() = default;
  IArray(const IArray &) = delete;
  IArray &operator=(const IArray &) = delete;
  virtual ~IArray() = default;

  // Writes the width and the height.
  virtual void GetSize(std::int32_t &width, std::int32_t &height) const = 0;
};

class IByteArray : public IArray {
public:
  // The cell at (x, y).
  virtual std::uint8_t Get(std::int32_t x, std::int32_t y) const = 0;
  virtual std::uint8_t Get(const TArrayPoint &point) const = 0;
};

class IUnsignedArray : public IArray {
public:
  // The cell at (x, y).
  virtual std::uint32_t Get(std::int32_t x, std::int32_t y) const = 0;
  virtual std::uint32_t Get(const TArrayPoint &point) const = 0;
};

namespace Detail {

// The storage and accessors shared by the concrete arrays: Value cells behind Interface.
template <class Value, class Interface> class TGridArray : public Interface {
public:
  void GetSize(std::int32_t &width, std::int32_t &height) const override {
    width = Width;
    height = Height;
  }
  Value Get(std::int32_t x, std::int32_t y) const override { return Cells[IndexOf(x, y)]; }
  Value Get(const TArrayPoint &point) const override { return Get(point.x, point.y); }
  // Stores the cell at (x, y).
  void Set(std::int32_t x, std::int32_t y, Value value) { Cells[IndexOf(x, y)] = value; }
  void Set(const TArrayPoint &point, Value value) { Set(point.x, point.y, value); }

  std::int32_t GetWidth() const { return Width; }
  std::int32_t GetHeight() const { return Height; }
  // The cells, row after row.
  const Value *GetCells() const { return Cells.data(); }

protected:
  // A size of 0 or below in either direction makes an empty array; more cells than 32-bit
  // indices reach throw std::bad_alloc.
  TGridArray(std::int32_t width, std::int32_t height, Value fill)
      : Width(width > 0 && height > 0 ? width : 0), Height(width > 0 && height > 0 ? height : 0) {
    const std::uint64_t count = std::uint64_t(Width) * std::uint64_t(Height);
    if (count > std::uint64_t(INT32_MAX)) {
      throw std::bad_alloc();
    }
    Cells.Resize(static_cast<std::uint32_t>(count), fill);
  }

private:
  std::uint32_t IndexOf(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint32_t>(std::int64_t(y) * Width + x);
  }

  std::int32_t Width;
  std::int32_t Height;
  evector<Value> Cells;
};

} // namespace Detail

} // namespace Qelvane::IA

// The engine's contiguous vectors: `evector` (data, size, capacity on the engine heap) and the
// vectors with room for N elements inside the object, `TContiguousVectorWithInSituStorage` (also
// named `TVectorWithInSituStorage`), which go to a heap block only when they outgrow that room.
// Both grow by ComputeVectorGrowth when an element is appended to a full vector, while an explicit
// reservation allocates exactly what it is asked for. Elements are destroyed from the last to the
// first, and moved to a new block in order. Blocks come from the allocator parameter (the global
// engine heap by default) and go back to it.
#pragma once

#include "core/memory/Allocation.h"
#include "core/memory/Allocator.h"
#include "core/runtime/VectorGrowth.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

namespace Qelvane {

namespace Detail {

// Room for N elements inside a vector object; none for N = 0.
template <class T, std::uint32_t N> struct TInSituSlots {
  T *Get() { return std::launder(reinterpret_cast<T *>(Bytes)); }
  const T *Get() const { return std::launder(reinterpret_cast<const T *>(Bytes)); }
  alignas(T) unsigned char Bytes[N * sizeof(T)];
};

template <class T> struct TInSituSlots<T, 0> {
  T *Get() { return nullptr; }
  const T *Get() const { return nullptr; }
};

// The code shared by both vector families. N is the number of in-place element slots (0 for
// evector). The effective capacity is the heap block's capacity when one is held, else N.
template <class T, std::uint32_t N, class A> class TVectorBase {
  using Traits = std::allocator_traits<typename std::allocator_traits<A>::template rebind_alloc<T>>;
  using ElementAllocator = typename Traits::allocator_type;

public:
  using value_type = T;
  using size_type = std::uint32_t;
  using iterator = T *;
  using const_iterator = const T *;
  using reference = T &;
  using const_reference = const T &;

  // Elements in place.
  static constexpr std::uint32_t InSituCapacity = N;

  T *data() { return HeapCapacity != 0 ? Heap : Slots.Get(); }
  const T *data() const { return HeapCapacity != 0 ? Heap : Slots.Get(); }
  std::uint32_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  // The effective capacity.
  std::uint32_t capacity() const { return HeapCapacity != 0 ? HeapCapacity : N; }
  // True while the elements live in a heap block.
  bool UsesHeapBlock() const { return HeapCapacity != 0; }

  T *begin() { return data(); }
  T *end() { return data() + Count; }
  const T *begin() const { return data(); }
  const T *end() const { return data() + Count; }
  T &operator[](std::uint32_t index) { return data()[index]; }
  const T &operator[](std::uint32_t index) const { return data()[index]; }
  T &front() { return data()[0]; }
  const T &front() const { return data()[0]; }
  T &back() { return data()[Count - 1]; }
  const T &back() const { return data()[Count - 1]; }

  // Destroys the elements last to first and gives the heap block back; an in-situ vector returns
  // to its in-place room.
  void Clear() {
    DestroyRange(0, Count);
    Count = 0;
    FreeHeapBlock();
  }

  // Destroys the elements last to first and keeps the storage.
  void ClearKeepingStorage() {
    DestroyRange(0, Count);
    Count = 0;
  }

  // Makes room for exactly n elements when the capacity is below n; elements move in order.
  void Reserve(std::uint32_t n) {
    if (capacity() >= n) {
      return;
    }
    T *block = Allocate(n);
    RelocateInto(block);
    FreeHeapBlock();
    Heap = block;
    HeapCapacity = n;
  }

  // Applies the growth rule from the current capacity, at least once, until it reaches n, then
  // reserves that.
  void ReserveAtLeast(std::uint32_t n) {
    std::uint32_t grown = capacity();
    do {
      grown = ComputeVectorGrowth(grown, sizeof(T));
    } while (grown < n);
    Reserve(grown);
  }

  // Grows the capacity by the growth rule.
  void Grow() { Reserve(ComputeVectorGrowth(capacity(), sizeof(T))); }

  // Makes room for exactly n elements when the capacity is below n, without keeping the contents
  // (the elements are destroyed first).
  void ReserveDiscarding(std::uint32_t n) {
    if (capacity() >= n) {
      return;
    }
    ClearKeepingStorage();
    T *block = Allocate(n);
    FreeHeapBlock();
    Heap = block;
    HeapCapacity = n;
  }

  // Sets the size: new elements are value-initialised (zero, null) after an exact reservation;
  // surplus elements are destroyed last to first.
  void Resize(std::uint32_t n) {
    if (n > Count) {
      Reserve(n);
      for (T *p = data() + Count, *stop = data() + n; p != stop; ++p) {
        ::new (static_cast<void *>(p)) T();
        ++Count;
      }
    } else {
      DestroyRange(n, Count);
      Count = n;
    }
  }

  // As Resize, new elements copied from the value.
  void Resize(std::uint32_t n, const T &value) {
    if (n > Count) {
      if (n > capacity()) {
        // The value may be one of the elements that the reservation moves.
        const T keep(value);
        Reserve(n);
        Fill(n, keep);
      } else {
        Fill(n, value);
      }
    } else {
      DestroyRange(n, Count);
      Count = n;
    }
  }

  // Appends a copy, growing by the rule when full.
  void push_back(const T &value) { emplace_back(value); }
  void push_back(T &&value) { emplace_back(std::move(value)); }

  // Appends an element built from the arguments, growing by the rule when full. The arguments may
  // refer to elements of this vector.
  template <class... Args> T &emplace_back(Args &&...args) {
    if (Count == capacity()) {
      const std::uint32_t grown = ComputeVectorGrowth(capacity(), sizeof(T));
      T *block = Allocate(grown);
      try {
        ::new (static_cast<void *>(block + Count)) T(std::forward<Args>(args)...);
      } catch (...) {
        Deallocate(block, grown);
        throw;
      }
      RelocateInto(block);
      FreeHeapBlock();
      Heap = block;
      HeapCapacity = grown;
    } else {
      ::new (static_cast<void *>(data() + Count)) T(std::forward<Args>(args)...);
    }
    ++Count;
    return back();
  }

  // Destroys the last element.
  void pop_back() {
    --Count;
    std::destroy_at(data() + Count);
  }

  // Removes [first, last), moving the tail down; returns the position of the first removed one.
  T *Erase(T *first, T *last) {
    const std::uint32_t removed = static_cast<std::uint32_t>(last - first);
    if (removed == 0) {
      return first;
    }
    T *stop = end();
    std::move(last, stop, first);
    DestroyRange(Count - removed, Count);
    Count -= removed;
    return first;
  }

  // Removes the element at index.
  T *EraseAt(std::uint32_t index) { return Erase(data() + index, data() + index + 1); }

  // True when an element equals the value (searched from the first).
  bool Contains(const T &value) const {
    for (const T &element : *this) {
      if (element == value) {
        return true;
      }
    }
    return false;
  }

  // Inserts copies of [first, last) before position; the storage is reserved exactly. Returns the
  // position of the first inserted element.
  T *Insert(T *position, const T *first, const T *last) {
    const std::uint32_t index = static_cast<std::uint32_t>(position - data());
    const std::uint32_t added = static_cast<std::uint32_t>(last - first);
    if (added == 0) {
      return position;
    }
    if (first >= begin() && first < end()) {
      // The range lies in this vector: copy it out before the elements move.
      TVectorBase copy(first, last);
      return Insert(data() + index, copy.begin(), copy.end());
    }
    Reserve(CheckedSum(Count, added));
    T *base = data();
    // Open a gap of `added` elements at index: the tail's last elements go to raw storage, the
    // rest moves up within constructed elements.
    const std::uint32_t tail = Count - index;
    const std::uint32_t intoRaw = tail < added ? tail : added;
    for (std::uint32_t i = 0; i < intoRaw; ++i) {
      T *from = base + Count - 1 - i;
      ::new (static_cast<void *>(from + added)) T(std::move(*from));
    }
    std::move_backward(base + index, base + Count - intoRaw, base + Count - intoRaw + added);
    // Fill the gap: assigned over moved-from elements, constructed in raw storage.
    for (std::uint32_t i = 0; i < added; ++i) {
      T *slot = base + index + i;
      if (index + i < Count) {
        *slot = first[i];
      } else {
        ::new (static_cast<void *>(slot)) T(first[i]);
      }
    }
    Count += added;
    return base + index;
  }

  // Inserts one copy before position.
  T *Insert(T *position, const T &value) { return Insert(position, &value, &value + 1); }

  // Appends copies of [first, last) after an exact reservation.
  void Append(const T *first, const T *last) { Insert(end(), first, last); }

  friend bool operator==(const TVectorBase &a, const TVectorBase &b) {
    if (a.Count != b.Count) {
      return false;
    }
    for (std::uint32_t i = 0; i < a.Count; ++i) {
      if (!(a[i] == b[i])) {
        return false;
      }
    }
    return true;
  }

protected:
  TVectorBase() = default;

  // Copies: the heap block, when one is needed, holds exactly the source's count.
  TVectorBase(const T *first, const T *last) { CopyConstruct(first, last); }
  TVectorBase(const TVectorBase &other) { CopyConstruct(other.begin(), other.end()); }

  TVectorBase(TVectorBase &&other) noexcept { StealFrom(other); }

  ~TVectorBase() { Clear(); }

  // Copies another vector's elements in: the block is replaced by one of exactly the source's
  // count when the source's count exceeds the capacity, or when the source's capacity is below
  // half of this heap block's capacity; otherwise the block is kept.
  void AssignFrom(const T *first, const T *last, std::uint32_t sourceCapacity) {
    const std::uint32_t count = static_cast<std::uint32_t>(last - first);
    if (first >= begin() && first < end()) {
      TVectorBase copy(first, last);
      AssignFrom(copy.begin(), copy.end(), sourceCapacity);
      return;
    }
    ClearKeepingStorage();
    if (count > capacity() || (UsesHeapBlock() && sourceCapacity < capacity() / 2)) {
      FreeHeapBlock();
      if (count > N) {
        Heap = Allocate(count);
        HeapCapacity = count;
      }
    }
    for (const T *p = first; p != last; ++p) {
      ::new (static_cast<void *>(data() + Count)) T(*p);
      ++Count;
    }
  }

  void MoveAssignFrom(TVectorBase &other) {
    if (&other == this) {
      return;
    }
    Clear();
    StealFrom(other);
  }

  // Exchanges the contents of two vectors of the same family.
  void SwapWith(TVectorBase &other) {
    if (&other == this) {
      return;
    }
    if (UsesHeapBlock() && other.UsesHeapBlock()) {
      std::swap(Heap, other.Heap);
      std::swap(HeapCapacity, other.HeapCapacity);
      std::swap(Count, other.Count);
      return;
    }
    TVectorBase held(std::move(*this));
    StealFrom(other);
    other.StealFrom(held);
  }

private:
  static std::uint32_t CheckedSum(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum;
    if (__builtin_add_overflow(a, b, &sum)) {
      ThrowBadAlloc(std::size_t(a) + b);
    }
    return sum;
  }

  T *Allocate(std::uint32_t n) {
    ElementAllocator allocator;
    return Traits::allocate(allocator, n);
  }

  void Deallocate(T *block, std::uint32_t n) {
    ElementAllocator allocator;
    Traits::deallocate(allocator, block, n);
  }

  void FreeHeapBlock() {
    if (HeapCapacity != 0) {
      Deallocate(Heap, HeapCapacity);
      Heap = nullptr;
      HeapCapacity = 0;
    }
  }

  // Moves the elements, in order, into a new block; the sources are destroyed.
  void RelocateInto(T *block) {
    T *source = data();
    for (std::uint32_t i = 0; i < Count; ++i) {
      ::new (static_cast<void *>(block + i)) T(std::move(source[i]));
      std::destroy_at(source + i);
    }
  }

  // Destroys the elements [from, to) from the last to the first.
  void DestroyRange(std::uint32_t from, std::uint32_t to) {
    T *base = data();
    while (to > from) {
      --to;
      std::destroy_at(base + to);
    }
  }

  // Appends copies of value up to n elements (capacity reserved).
  void Fill(std::uint32_t n, const T &value) {
    for (T *p = data() + Count, *stop = data() + n; p != stop; ++p) {
      ::new (static_cast<void *>(p)) T(value);
      ++Count;
    }
  }

  void CopyConstruct(const T *first, const T *last) {
    const std::uint32_t count = static_cast<std::uint32_t>(last - first);
    if (count > N) {
      Heap = Allocate(count);
      HeapCapacity = count;
    }
    try {
      for (const T *p = first; p != last; ++p) {
        ::new (static_cast<void *>(data() + Count)) T(*p);
        ++Count;
      }
    } catch (...) {
      Clear();
      throw;
    }
  }

  // Takes over the other vector's contents (its heap block, or its in-place elements one by one);
  // the other vector is left empty without a block. This vector must be empty without a block.
  void StealFrom(TVectorBase &other) {
    if (other.UsesHeapBlock()) {
      Heap = other.Heap;
      HeapCapacity = other.HeapCapacity;
      Count = other.Count;
      other.Heap = nullptr;
      other.HeapCapacity = 0;
      other.Count = 0;
      return;
    }
    other.RelocateInto(Slots.Get());
    Count = other.Count;
    other.Count = 0;
  }

  T *Heap = nullptr;
  std::uint32_t Count = 0;
  std::uint32_t HeapCapacity = 0;
  TInSituSlots<T, N> Slots;
};

} // namespace Detail

// The contiguous vector of the engine: no block until the first element.
template <class T, class A = allocator<T>> class evector : public Detail::TVectorBase<T, 0, A> {
  using Base = Detail::TVectorBase<T, 0, A>;

public:
  evector() = default;
  // Copies: capacity = the source's count exactly (no block for an empty source).
  evector(const evector &other) : Base(other) {}
  evector(evector &&other) noexcept : Base(std::move(other)) {}
  evector(std::initializer_list<T> values) : Base(values.begin(), values.end()) {}
  ~evector() = default;

  // Copies the elements by the engine's assignment rule (see AssignFrom).
  evector &operator=(const evector &other) {
    if (&other != this) {
      this->AssignFrom(other.begin(), other.end(), other.capacity());
    }
    return *this;
  }
  evector &operator=(evector &&other) noexcept {
    this->MoveAssignFrom(other);
    return *this;
  }
  // Assignment from any engine vector of the same element type (in-situ vectors included).
  template <std::uint32_t M, class B>
  evector &operator=(const Detail::TVectorBase<T, M, B> &other) {
    this->AssignFrom(other.begin(), other.end(), other.capacity());
    return *this;
  }

  void Swap(evector &other) { this->SwapWith(other); }
};

// A vector with room for N elements in the object; it takes a heap block only beyond N.
template <class T, std::uint32_t N, class A = allocator<T>>
class TContiguousVectorWithInSituStorage : public Detail::TVectorBase<T, N, A> {
  using Base = Detail::TVectorBase<T, N, A>;
  static_assert(N > 0, "an in-situ vector has room for at least one element");

public:
  TContiguousVectorWithInSituStorage() = default;
  // Copies: up to N elements stay in place, more take a heap block of exactly their count.
  TContiguousVectorWithInSituStorage(const TContiguousVectorWithInSituStorage &other)
      : Base(other) {}
  TContiguousVectorWithInSituStorage(TContiguousVectorWithInSituStorage &&other) noexcept
      : Base(std::move(other)) {}
  TContiguousVectorWithInSituStorage(std::initializer_list<T> values)
      : Base(values.begin(), values.end()) {}
  ~TContiguousVectorWithInSituStorage() = default;

  TContiguousVectorWithInSituStorage &operator=(const TContiguousVectorWithInSituStorage &other) {
    if (&other != this) {
      this->AssignFrom(other.begin(), other.end(), other.capacity());
    }
    return *this;
  }
  TContiguousVectorWithInSituStorage &
  operator=(TContiguousVectorWithInSituStorage &&other) noexcept {
    this->MoveAssignFrom(other);
    return *this;
  }
  // Assignment from any engine vector of the same element type.
  template <std::uint32_t M, class B>
  TContiguousVectorWithInSituStorage &operator=(const Detail::TVectorBase<T, M, B> &other) {
    this->AssignFrom(other.begin(), other.end(), other.capacity());
    return *this;
  }

  void Swap(TContiguousVectorWithInSituStorage &other) { this->SwapWith(other); }
};

// The second name of the in-situ vector family; the same behaviour.
template <class T, std::uint32_t N, class A = allocator<T>>
using TVectorWithInSituStorage = TContiguousVectorWithInSituStorage<T, N, A>;

} // namespace Qelvane

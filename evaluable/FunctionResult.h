// Function results: the typed value buffers that typed expression nodes evaluate into, one value
// or a whole batch (one per particle, per spawner...) at a time. A result points at a number of
// values of one type; the storage kind says where they live:
//   kind 0  a view of values owned elsewhere (another result, an owner's array);
//   kind 1  one value inside the object (results kept beyond an evaluation);
//   kind 2  a batch in a block of the chunk allocator (long-lived batches);
//   kind 3  a batch in a block of the calling thread's stack-based allocator (the temporaries an
//           evaluate function declares on its stack for its children's values).
// Kinds 2 and 3 keep room for one value inside the object, so a batch of one never allocates.
// The batch operations work on item indices, so callers reorder, duplicate, compact, expand or
// blend the items of a result without knowing its value type. A result is used by one thread at
// a time; kind-2 results may be destroyed on any thread.
#pragma once

#include "core/memory/StackBasedAllocator.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"
#include "evaluable/EvaluableMemory.h"
#include "evaluable/EvaluationContext.h"
#include "evaluable/FunctionResultValueTraits.h"
#include "evaluable/VariabilityIndex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace Qelvane::Evaluable {

// Pairs of item indices for ApplySwaps ({i, j}) and ApplyCopies ({destination, source}).
struct TIndexPair {
  std::uint32_t First;
  std::uint32_t Second;
};
// One blended write of Interpolate.
struct TInterpolationRecord {
  std::uint32_t Destination;
  std::uint32_t First;
  std::uint32_t Second;
  float Weight;
};
// One block copy of CopyRanges.
struct TRangeRecord {
  std::uint32_t SourceIndex;
  std::uint32_t Count;
  std::uint32_t DestinationIndex;
};
// A list handed to a batch operation.
template <class E> struct TListView {
  const E *Items = nullptr;
  std::uint32_t Count = 0;
};
// A pointer to the first of some values and their count.
template <class T> struct TValueView {
  T *Values = nullptr;
  std::uint32_t Count = 0;
};

// Result storage starts here so that plain values move in aligned 16-byte steps.
inline constexpr std::size_t ResultStorageAlignment = 16;
// Room for one value of the largest type (four floats).
inline constexpr std::size_t InlineSlotSize = 16;

// Root of results; adds no storage.
class TAbstractFunctionResultParentType : public RTTI::TClassWithVirtualDestructor,
                                          public TSafeCountable {};

// What every result holds: the value kind, the values and their count.
class TAbstractFunctionResult : public TAbstractFunctionResultParentType {
public:
  // The value kind code of the result's type.
  std::int32_t GetValueKind() const { return ValueKind; }
  // Values held (1 for a value that stands for the whole batch).
  std::uint32_t GetCount() const { return Count; }
  // The first value, untyped; null when nothing is held.
  void *GetRawValues() const { return Values; }

protected:
  explicit TAbstractFunctionResult(std::int32_t valueKind) : ValueKind(valueKind) {}

  std::int32_t ValueKind;
  std::uint32_t Count = 0;
  void *Values = nullptr;
};

template <class T, int N> class TBaseFunctionResult;
template <class T, int N> class TFunctionResult;

// The value type fixed; every operation of the family.
template <class T> class TTypedFunctionResult : public TAbstractFunctionResult {
  static_assert(sizeof(T) <= InlineSlotSize, "a value must fit the inline slot");

public:
  // The values.
  T *GetValues() const { return static_cast<T *>(Values); }

  // A copy of the values in a new result from the result pools; it owns its values.
  virtual TTypedFunctionResult *Clone() const = 0;
  // Copies the other's values: all of them when the counts match, its single value into every
  // value when it holds one; any other count changes nothing.
  virtual void Assign(const TTypedFunctionResult &other);
  // Sets every value to value (at least one value must be held).
  virtual void SetAll(const T &value);
  // Re-sizes owned storage to n values (pooled results only; nothing elsewhere).
  virtual void Resize(std::uint32_t) {}
  // Exchanges two values.
  virtual void Swap(std::uint32_t i, std::uint32_t j);
  // Exchanges each pair, in list order.
  virtual void ApplySwaps(TListView<TIndexPair> pairs);
  // values[First] = values[Second] for each pair, in list order.
  virtual void ApplyCopies(TListView<TIndexPair> pairs);
  // Writes the blended values; answers whether every write was exact.
  virtual bool Interpolate(TListView<TInterpolationRecord> records);
  // Builds in memory a view result of this value kind over the first value, count 1.
  virtual TTypedFunctionResult *MakeFirstValueView(void *memory) const;
  // Copies the first value over the others.
  virtual void SpreadFirstValue();
  // Copies all values out, in order.
  virtual void CopyTo(T *destination) const;
  // AttachView of the pair.
  virtual bool SetView(T *values, std::uint32_t count, bool allowed);
  // For each record, copies Count values from source[SourceIndex] to this[DestinationIndex].
  virtual void CopyRanges(const TTypedFunctionResult &source, TListView<TRangeRecord> ranges);
  // Writes source[sourceIndex] into count values from destinationStart.
  virtual void FillRange(const TTypedFunctionResult &source, std::uint32_t destinationStart,
                         std::uint32_t sourceIndex, std::uint32_t count);
  // Writes source[sourceStart + i] runs[i] times, the runs following each other from
  // destinationStart.
  virtual void ExpandRuns(const TTypedFunctionResult &source, std::uint32_t destinationStart,
                          std::uint32_t sourceStart, TListView<std::uint32_t> runs);
  // values[i] = values[indices[i]] for i upwards, in place.
  virtual void Gather(TListView<std::uint32_t> indices);
  // Sets count values from first to the type's default (zero, false, empty, null).
  virtual void ResetRange(std::uint32_t first, std::uint32_t count);
  // Lets the result point at external values; false when this kind refuses.
  virtual bool AttachView(TValueView<T> view, bool allowed) = 0;

protected:
  TTypedFunctionResult() : TAbstractFunctionResult(TFunctionResultValueTraits<T>::Code) {}

  // Constructs count empty elements at values when the type needs it (non-trivial types, and
  // localisation tokens when cleared is asked for).
  static void ConstructElements(T *values, std::uint32_t count, bool cleared);
  // Destroys count elements of a non-trivial type.
  static void DestroyElements(T *values, std::uint32_t count);
};

// A view over values that live elsewhere.
template <class T> class TBaseFunctionResult<T, 0> : public TTypedFunctionResult<T> {
public:
  TBaseFunctionResult(T *values, std::uint32_t count) {
    this->Values = values;
    this->Count = count;
  }
  TTypedFunctionResult<T> *Clone() const override;
  // Takes the view when allowed.
  bool AttachView(TValueView<T> view, bool allowed) override;
};

// One value inside the object.
template <class T> class TBaseFunctionResult<T, 1> : public TTypedFunctionResult<T> {
public:
  // One value: empty for the non-trivial types and localisation tokens, unset otherwise.
  TBaseFunctionResult();
  ~TBaseFunctionResult() override;
  TBaseFunctionResult(const TBaseFunctionResult &) = delete;
  TBaseFunctionResult &operator=(const TBaseFunctionResult &) = delete;

  TTypedFunctionResult<T> *Clone() const override;
  void SpreadFirstValue() override {}
  // Always refuses.
  bool AttachView(TValueView<T>, bool) override { return false; }

  static constexpr std::uint32_t BlockSize = PoolBlockSizeFor(sizeof(TBaseFunctionResult<T, 1>));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractFunctionResult>)

private:
  alignas(ResultStorageAlignment) unsigned char Storage[sizeof(T)];
};

// A batch in a block of the chunk allocator.
template <class T> class TBaseFunctionResult<T, 2> : public TTypedFunctionResult<T> {
public:
  // Sized to the context's batch size at the variability (0 when byReference).
  TBaseFunctionResult(const TEvaluationContext &context, std::uint32_t variabilityIndex,
                      bool byReference);
  // The same for the level of a node.
  TBaseFunctionResult(const TEvaluationContext &context, const TVariability *variability,
                      bool byReference)
      : TBaseFunctionResult(context, GetVariabilityIndex(variability), byReference) {}
  // Empty: count 0, no storage.
  TBaseFunctionResult() = default;
  ~TBaseFunctionResult() override;
  TBaseFunctionResult(const TBaseFunctionResult &) = delete;
  TBaseFunctionResult &operator=(const TBaseFunctionResult &) = delete;

  TTypedFunctionResult<T> *Clone() const override;
  // n equal to an owned count keeps the values; 1 takes the inline slot (the block goes back);
  // more takes a block of the class of n values; 0 empties the result but keeps the entry.
  void Resize(std::uint32_t n) override;
  // Drops owned values and the block, then views.
  bool AttachView(TValueView<T> view, bool allowed) override;

  // The chunk entry held, or null.
  TChunkAllocatorForEvaluableFunctionResult::TEntry *GetChunkEntry() const { return Entry; }
  // True while the values are storage this result set up.
  bool OwnsValues() const { return Owns; }

  static constexpr std::uint32_t BlockSize = PoolBlockSizeFor(sizeof(TBaseFunctionResult<T, 2>));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractFunctionResult>)

private:
  void ReleaseOwned();

  TChunkAllocatorForEvaluableFunctionResult::TEntry *Entry = nullptr;
  bool Owns = false;
  alignas(ResultStorageAlignment) unsigned char InlineSlot[InlineSlotSize];
};

// A batch in a block of the calling thread's stack-based allocator; lives in one evaluate call.
template <class T> class TBaseFunctionResult<T, 3> : public TTypedFunctionResult<T> {
  static_assert(TFunctionResultValueTraits<T>::TemporaryKind,
                "counted references have no temporary results");

public:
  // Sized to the context's batch size at the variability (0 when byReference, which waits for a
  // view); a batch of one uses the inline slot.
  TBaseFunctionResult(const TEvaluationContext &context, std::uint32_t variabilityIndex,
                      bool byReference);
  // The same for the level of a node.
  TBaseFunctionResult(const TEvaluationContext &context, const TVariability *variability,
                      bool byReference)
      : TBaseFunctionResult(context, GetVariabilityIndex(variability), byReference) {}
  ~TBaseFunctionResult() override;
  TBaseFunctionResult(const TBaseFunctionResult &) = delete;
  TBaseFunctionResult &operator=(const TBaseFunctionResult &) = delete;

  TTypedFunctionResult<T> *Clone() const override;
  // Drops owned values (the stack block stays held until destruction), then views.
  bool AttachView(TValueView<T> view, bool allowed) override;

  // True while the values are storage this result set up.
  bool OwnsValues() const { return Owns; }
  // The stack block held (its chunk is null when none).
  const TStackBasedAllocation &GetStackBlock() const { return StackBlock; }

  static constexpr std::uint32_t BlockSize = PoolBlockSizeFor(sizeof(TBaseFunctionResult<T, 3>));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractFunctionResult>)

private:
  TStackBasedAllocation StackBlock;
  bool Owns = false;
  alignas(ResultStorageAlignment) unsigned char InlineSlot[InlineSlotSize];
};

// The classes evaluate functions and factories construct.
template <class T, int N> class TFunctionResult final : public TBaseFunctionResult<T, N> {
public:
  using TBaseFunctionResult<T, N>::TBaseFunctionResult;
  bool AttachView(TValueView<T> view, bool allowed) override {
    return TBaseFunctionResult<T, N>::AttachView(view, allowed);
  }
};

} // namespace Qelvane::Evaluable

#include "evaluable/FunctionResultImpl.h"

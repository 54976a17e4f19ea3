// The template bodies of the function results (included by FunctionResult.h).
#pragma once

namespace Qelvane::Evaluable {

namespace Detail {

// f + (s - f) * w, component by component.
inline float BlendResultValue(float f, float s, float w) {
  return f + (s - f) * w;
}
template <class V> V BlendResultVector(const V &f, const V &s, float w) {
  V out = f;
  const float *a = &f.x;
  const float *b = &s.x;
  float *o = &out.x;
  for (std::size_t i = 0; i < sizeof(V) / sizeof(float); ++i) {
    o[i] = BlendResultValue(a[i], b[i], w);
  }
  return out;
}
template <class T> T BlendResultValue(const T &f, const T &s, float w) {
  return BlendResultVector(f, s, w);
}

} // namespace Detail

template <class T>
void TTypedFunctionResult<T>::ConstructElements(T *values, std::uint32_t count, bool cleared) {
  if constexpr (IsNonTrivialResultValue<T>) {
    std::uninitialized_value_construct_n(values, count);
  } else if constexpr (IsClearedResultValue<T>) {
    if (cleared) {
      std::uninitialized_value_construct_n(values, count);
    }
  }
}

template <class T> void TTypedFunctionResult<T>::DestroyElements(T *values, std::uint32_t count) {
  if constexpr (IsNonTrivialResultValue<T>) {
    std::destroy_n(values, count);
  }
}

template <class T> void TTypedFunctionResult<T>::Assign(const TTypedFunctionResult &other) {
  const std::uint32_t m = other.Count;
  if (m == this->Count) {
    std::copy_n(other.GetValues(), m, GetValues());
  } else if (m == 1) {
    std::fill_n(GetValues(), this->Count, other.GetValues()[0]);
  }
}

template <class T> void TTypedFunctionResult<T>::SetAll(const T &value) {
  GetValues()[0] = value;
  SpreadFirstValue();
}

template <class T> void TTypedFunctionResult<T>::SpreadFirstValue() {
  if (this->Count >= 2) {
    // A copy first: the first value may be the only holder of what it refers to.
    const T first = GetValues()[0];
    std::fill_n(GetValues() + 1, this->Count - 1, first);
  }
}

template <class T> void TTypedFunctionResult<T>::Swap(std::uint32_t i, std::uint32_t j) {
  using std::swap;
  swap(GetValues()[i], GetValues()[j]);
}

template <class T> void TTypedFunctionResult<T>::ApplySwaps(TListView<TIndexPair> pairs) {
  for (std::uint32_t k = 0; k < pairs.Count; ++k) {
    Swap(pairs.Items[k].First, pairs.Items[k].Second);
  }
}

template <class T> void TTypedFunctionResult<T>::ApplyCopies(TListView<TIndexPair> pairs) {
  T *values = GetValues();
  for (std::uint32_t k = 0; k < pairs.Count; ++k) {
    values[pairs.Items[k].First] = values[pairs.Items[k].Second];
  }
}

template <class T>
bool TTypedFunctionResult<T>::Interpolate(TListView<TInterpolationRecord> records) {
  T *values = GetValues();
  bool exact = true;
  for (std::uint32_t k = 0; k < records.Count; ++k) {
    const TInterpolationRecord &record = records.Items[k];
    const float w = record.Weight;
    if constexpr (IsInterpolatedResultValue<T>) {
      values[record.Destination] =
          Detail::BlendResultValue(values[record.First], values[record.Second], w);
    } else {
      // Exactly one half takes the second value.
      values[record.Destination] = w > 0.5f ? values[record.First] : values[record.Second];
      if (w != 0.0f && w != 1.0f && !(values[record.First] == values[record.Second])) {
        exact = false;
      }
    }
  }
  return exact;
}

template <class T>
TTypedFunctionResult<T> *TTypedFunctionResult<T>::MakeFirstValueView(void *memory) const {
  return new (memory) TFunctionResult<T, 0>(GetValues(), 1);
}

template <class T> void TTypedFunctionResult<T>::CopyTo(T *destination) const {
  std::copy_n(GetValues(), this->Count, destination);
}

template <class T>
bool TTypedFunctionResult<T>::SetView(T *values, std::uint32_t count, bool allowed) {
  return AttachView(TValueView<T>{values, count}, allowed);
}

template <class T>
void TTypedFunctionResult<T>::CopyRanges(const TTypedFunctionResult &source,
                                         TListView<TRangeRecord> ranges) {
  for (std::uint32_t k = 0; k < ranges.Count; ++k) {
    const TRangeRecord &range = ranges.Items[k];
    std::copy_n(source.GetValues() + range.SourceIndex, range.Count,
                GetValues() + range.DestinationIndex);
  }
}

template <class T>
void TTypedFunctionResult<T>::FillRange(const TTypedFunctionResult &source,
                                        std::uint32_t destinationStart, std::uint32_t sourceIndex,
                                        std::uint32_t count) {
  const T value = source.GetValues()[sourceIndex];
  std::fill_n(GetValues() + destinationStart, count, value);
}

template <class T>
void TTypedFunctionResult<T>::ExpandRuns(const TTypedFunctionResult &source,
                                         std::uint32_t destinationStart, std::uint32_t sourceStart,
                                         TListView<std::uint32_t> runs) {
  T *out = GetValues() + destinationStart;
  for (std::uint32_t i = 0; i < runs.Count; ++i) {
    out = std::fill_n(out, runs.Items[i], source.GetValues()[sourceStart + i]);
  }
}

template <class T> void TTypedFunctionResult<T>::Gather(TListView<std::uint32_t> indices) {
  T *values = GetValues();
  for (std::uint32_t i = 0; i < indices.Count; ++i) {
    values[i] = values[indices.Items[i]];
  }
}

template <class T>
void TTypedFunctionResult<T>::ResetRange(std::uint32_t first, std::uint32_t count) {
  std::fill_n(GetValues() + first, count, T{});
}

// Kind 0.

template <class T> TTypedFunctionResult<T> *TBaseFunctionResult<T, 0>::Clone() const {
  auto *clone = new TBaseFunctionResult<T, 2>();
  clone->Resize(this->Count);
  std::copy_n(this->GetValues(), this->Count, clone->GetValues());
  return clone;
}

template <class T> bool TBaseFunctionResult<T, 0>::AttachView(TValueView<T> view, bool allowed) {
  if (!allowed) {
    return false;
  }
  this->Values = view.Values;
  this->Count = view.Count;
  return true;
}

// Kind 1.

template <class T> TBaseFunctionResult<T, 1>::TBaseFunctionResult() {
  this->ConstructElements(reinterpret_cast<T *>(Storage), 1, true);
  this->Values = Storage;
  this->Count = 1;
}

template <class T> TBaseFunctionResult<T, 1>::~TBaseFunctionResult() {
  this->DestroyElements(this->GetValues(), 1);
}

template <class T> TTypedFunctionResult<T> *TBaseFunctionResult<T, 1>::Clone() const {
  auto *clone = new TBaseFunctionResult<T, 1>();
  clone->GetValues()[0] = this->GetValues()[0];
  return clone;
}

// Kind 2.

template <class T>
TBaseFunctionResult<T, 2>::TBaseFunctionResult(const TEvaluationContext &context,
                                               std::uint32_t variabilityIndex, bool byReference) {
  Resize(byReference ? 0 : context.GetBatchSize(variabilityIndex));
}

template <class T> TBaseFunctionResult<T, 2>::~TBaseFunctionResult() {
  if (Owns) {
    this->DestroyElements(this->GetValues(), this->Count);
  }
  if (Entry != nullptr) {
    TChunkAllocatorForEvaluableFunctionResult::Get().Release(this, Entry);
  }
}

template <class T> void TBaseFunctionResult<T, 2>::ReleaseOwned() {
  if (Owns) {
    this->DestroyElements(this->GetValues(), this->Count);
  }
}

template <class T> void TBaseFunctionResult<T, 2>::Resize(std::uint32_t n) {
  if (n == this->Count && Owns) {
    return;
  }
  ReleaseOwned();
  // Until the new storage is set up the result holds nothing, so a failure leaves it empty (still
  // holding its entry, which the allocator keeps on failure and the destructor gives back).
  Owns = false;
  this->Values = nullptr;
  this->Count = 0;
  if (n == 0) {
    return;
  }
  void *storage = InlineSlot;
  if (n == 1) {
    if (Entry != nullptr) {
      TChunkAllocatorForEvaluableFunctionResult::Get().Release(this, Entry);
      Entry = nullptr;
    }
  } else {
    Entry = TChunkAllocatorForEvaluableFunctionResult::Get().Acquire(std::uint64_t(n) * sizeof(T),
                                                                     this, Entry);
    storage = Entry->Block;
  }
  this->ConstructElements(static_cast<T *>(storage), n, true);
  this->Values = storage;
  this->Count = n;
  Owns = true;
}

template <class T>
bool TBaseFunctionResult<T, 2>::AttachView(TValueView<T> view, bool) {
  ReleaseOwned();
  if (Entry != nullptr) {
    TChunkAllocatorForEvaluableFunctionResult::Get().Release(this, Entry);
    Entry = nullptr;
  }
  this->Values = view.Values;
  this->Count = view.Count;
  Owns = false;
  return true;
}

template <class T> TTypedFunctionResult<T> *TBaseFunctionResult<T, 2>::Clone() const {
  auto *clone = new TBaseFunctionResult<T, 2>();
  clone->Resize(this->Count);
  std::copy_n(this->GetValues(), this->Count, clone->GetValues());
  return clone;
}

// Kind 3.

template <class T>
TBaseFunctionResult<T, 3>::TBaseFunctionResult(const TEvaluationContext &context,
                                               std::uint32_t variabilityIndex, bool byReference) {
  const std::uint32_t count = byReference ? 0 : context.GetBatchSize(variabilityIndex);
  void *data = nullptr;
  if (count == 1) {
    data = InlineSlot;
  } else if (count != 0) {
    StackBlock.Reallocate(std::uint32_t(count * sizeof(T)));
    data = StackBlock.Address;
  }
  Owns = !byReference;
  if (Owns) {
    try {
      this->ConstructElements(static_cast<T *>(data), count, false);
    } catch (...) {
      // The destructor will not run: the block goes back here.
      ReleaseStackBasedAllocation(StackBlock);
      throw;
    }
    this->Values = data;
    this->Count = count;
  }
}

template <class T> TBaseFunctionResult<T, 3>::~TBaseFunctionResult() {
  if (Owns) {
    this->DestroyElements(this->GetValues(), this->Count);
  }
  ReleaseStackBasedAllocation(StackBlock);
}

template <class T> bool TBaseFunctionResult<T, 3>::AttachView(TValueView<T> view, bool) {
  if (Owns) {
    this->DestroyElements(this->GetValues(), this->Count);
  }
  this->Values = view.Values;
  this->Count = view.Count;
  Owns = false;
  return true;
}

template <class T> TTypedFunctionResult<T> *TBaseFunctionResult<T, 3>::Clone() const {
  auto *clone = new TBaseFunctionResult<T, 2>();
  clone->Resize(this->Count);
  std::copy_n(this->GetValues(), this->Count, clone->GetValues());
  return clone;
}

} // namespace Qelvane::Evaluable

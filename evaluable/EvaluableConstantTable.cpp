#include "evaluable/EvaluableConstantTable.h"

#include "core/runtime/HashWrap.h"
#include "evaluable/FunctionResultValueTraits.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Qelvane::Evaluable {

namespace {

// How values of one type are copied into a key, released, hashed and compared.
struct TConstantValueOps {
  void (*Copy)(void *to, const void *from) = nullptr;
  void (*Destroy)(void *value) = nullptr;
  std::uint32_t (*Hash)(const void *value) = nullptr;
  bool (*Equal)(const void *a, const void *b) = nullptr;
};

// Plain values hash and compare their bytes, 32-bit word by word.
template <class T> std::uint32_t ConstantBytesHash(const void *value) {
  unsigned char bytes[(sizeof(T) + 3) / 4 * 4] = {};
  std::memcpy(bytes, value, sizeof(T));
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < sizeof(bytes); i += 4) {
    std::uint32_t word;
    std::memcpy(&word, bytes + i, 4);
    h = HashWrap::HashInteger32(h * 31u + word);
  }
  return h;
}

template <class T> constexpr bool ConstantHasOwnHash = requires(const T &v) {
  HashWrap::default_hash<T>()(v);
};

template <class T> TConstantValueOps MakeConstantValueOps() {
  TConstantValueOps ops;
  ops.Copy = [](void *to, const void *from) { ::new (to) T(*static_cast<const T *>(from)); };
  ops.Destroy = [](void *value) { static_cast<T *>(value)->~T(); };
  if constexpr (std::is_trivially_copyable_v<T>) {
    ops.Hash = &ConstantBytesHash<T>;
    ops.Equal = [](const void *a, const void *b) { return std::memcmp(a, b, sizeof(T)) == 0; };
  } else if constexpr (ConstantHasOwnHash<T>) {
    ops.Hash = [](const void *value) {
      return std::uint32_t(HashWrap::default_hash<T>()(*static_cast<const T *>(value)));
    };
    ops.Equal = [](const void *a, const void *b) {
      return *static_cast<const T *>(a) == *static_cast<const T *>(b);
    };
  } else {
    // Counted object references: by the object's address.
    ops.Hash = [](const void *value) {
      return HashWrap::HashPointer(static_cast<const T *>(value)->Get());
    };
    ops.Equal = [](const void *a, const void *b) {
      return static_cast<const T *>(a)->Get() == static_cast<const T *>(b)->Get();
    };
  }
  return ops;
}

// The entry of a value type that fits the key's value room; folding never makes constants of
// the counted handles of thread work (Foldable false).
template <class T, bool Foldable> void SetConstantValueOps(TConstantValueOps &ops) {
  if constexpr (Foldable && sizeof(T) <= TEvaluableConstantKey::ValueBytes && alignof(T) <= 16) {
    ops = MakeConstantValueOps<T>();
  }
}

// The table, built once, from any thread, on first use.
const TConstantValueOps *ConstantValueOpsOf(std::int32_t type) {
  struct TTable {
    TConstantValueOps Ops[RTTI::TypeCode::Count];
    TTable() {
#define QEL_CONSTANT_VALUE_OPS(Type, CodeName, HasTemporaryKind)                                    \
  SetConstantValueOps<Type, HasTemporaryKind>(Ops[RTTI::TypeCode::CodeName]);
      QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CONSTANT_VALUE_OPS)
#undef QEL_CONSTANT_VALUE_OPS
    }
  };
  static const TTable table;
  if (type < 0 || type >= RTTI::TypeCode::Count || table.Ops[type].Copy == nullptr) {
    return nullptr;
  }
  return &table.Ops[type];
}

} // namespace

bool TEvaluableConstantKey::IsFoldableType(std::int32_t type) {
  return ConstantValueOpsOf(type) != nullptr;
}

TEvaluableConstantKey::TEvaluableConstantKey(std::int32_t type, const void *value) {
  if (const TConstantValueOps *ops = ConstantValueOpsOf(type)) {
    ops->Copy(Value, value);
    Type = type;
  }
}

TEvaluableConstantKey::TEvaluableConstantKey(const TEvaluableConstantKey &other)
    : TEvaluableConstantKey(other.Type, other.Value) {}

TEvaluableConstantKey &TEvaluableConstantKey::operator=(const TEvaluableConstantKey &other) {
  if (this != &other) {
    Reset();
    if (const TConstantValueOps *ops = ConstantValueOpsOf(other.Type)) {
      ops->Copy(Value, other.Value);
      Type = other.Type;
    }
  }
  return *this;
}

TEvaluableConstantKey::~TEvaluableConstantKey() {
  Reset();
}

void TEvaluableConstantKey::Reset() {
  if (const TConstantValueOps *ops = ConstantValueOpsOf(Type)) {
    ops->Destroy(Value);
  }
  std::memset(Value, 0, sizeof(Value));
  Type = -1;
}

bool operator==(const TEvaluableConstantKey &a, const TEvaluableConstantKey &b) {
  if (a.Type != b.Type) {
    return false;
  }
  const TConstantValueOps *ops = ConstantValueOpsOf(a.Type);
  return ops == nullptr || ops->Equal(a.Value, b.Value);
}

std::uint32_t TEvaluableConstantKeyHash::operator()(const TEvaluableConstantKey &key) const {
  const TConstantValueOps *ops = ConstantValueOpsOf(key.GetType());
  const std::uint32_t value = ops != nullptr ? ops->Hash(key.GetValue()) : 0u;
  return HashWrap::HashInteger32(value ^ std::uint32_t(key.GetType()));
}

} // namespace Qelvane::Evaluable

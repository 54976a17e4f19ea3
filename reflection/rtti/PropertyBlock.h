// A reflected block of free data that data files attach to other objects: named dynamic values
// ("ParameterDico", up to four kept without heap storage) and a sorted set of tags ("Tags", two in
// place). Parameters are sorted by name token and tags by token once loaded, and tags added or
// removed one at a time keep that order. Classes that carry such data derive from it.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"

#include <cstdint>

namespace Qelvane {

class TQelBBase;

class TPropertyBlock : public RTTI::TBaseClass {
public:
  QEL_DECLARE_CLASS(TPropertyBlock, RTTI::TBaseClass)

  using TParameterName = TFastToken5;
  using TParameter = QelPair<TParameterName, refptr<TQelBBase>>;
  // Parameters and tags kept in place before a heap block is needed.
  static constexpr std::uint32_t InPlaceParameters = 4;
  static constexpr std::uint32_t InPlaceTags = 2;
  using TParameters = TContiguousVectorWithInSituStorage<TParameter, InPlaceParameters>;
  using TTag = TFastToken6;
  using TTags = TContiguousVectorWithInSituStorage<TTag, InPlaceTags>;

  TPropertyBlock();
  ~TPropertyBlock() override;

  // Marks the block loaded, then sorts it.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // True when the tag is present.
  bool HasTag(TTag tag) const;
  // Sorts the parameters by name token and the tags by token.
  void Finish();
  // Adds the tag unless present, keeping the order.
  void AddTag(TTag tag);
  // Removes the tag; nothing when absent.
  void RemoveTag(TTag tag);
  // Takes both containers of the other block.
  void Assign(const TPropertyBlock &other);
  // Adds the other block's parameters whose names are new (names present keep their values) and
  // its tags, then sorts both containers.
  void Merge(const TPropertyBlock &other);

  const TParameters &GetParameters() const { return Parameters; }
  TParameters &GetParameters() { return Parameters; }
  const TTags &GetTags() const { return Tags; }
  TTags &GetTags() { return Tags; }

  // Publishes "ParameterDico" and "Tags".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

private:
  TParameters Parameters;
  TTags Tags;
};

} // namespace Qelvane

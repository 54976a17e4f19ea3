// The order feedback and role-named unit kind tables as singletons: the newest object is the
// instance, and destroying an object that a newer one replaced leaves the newer one in place.
#include "ia/data/OrderConstantes.h"
#include "ia/data/UniteDescriptorConstantes.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

template <class T> refptr<T> NewConstantTable() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

template <class T> void ExpectNewestTableStaysPublished() {
  ASSERT_EQ(T::GetInstance(), nullptr) << "no table before the data makes one";
  refptr<T> older = NewConstantTable<T>();
  EXPECT_EQ(T::GetInstance(), older.Get());
  refptr<T> newer = NewConstantTable<T>();
  EXPECT_EQ(T::GetInstance(), newer.Get());
  older = nullptr;
  EXPECT_EQ(T::GetInstance(), newer.Get());
  newer = nullptr;
  EXPECT_EQ(T::GetInstance(), nullptr);
}

TEST(ConstantTables, TheNewestObjectStaysTheInstanceWhenAnOlderOneDies) {
  ExpectNewestTableStaysPublished<TOrderConstantes>();
  ExpectNewestTableStaysPublished<TUniteDescriptorConstantes>();
}

TEST(ConstantTables, DestroyingATableReleasesTheKindsItHolds) {
  const refptr<TUniteDescriptor> ghost(
      static_cast<TUniteDescriptor *>(TUniteDescriptor::StaticMetaClass()->CreateInstance()));
  refptr<TUniteDescriptorConstantes> table = NewConstantTable<TUniteDescriptorConstantes>();
  table->UnitGhostDescriptor = ghost;
  EXPECT_EQ(ghost->GetStrongCount(), 2);
  table = nullptr;
  EXPECT_EQ(ghost->GetStrongCount(), 1);
}

} // namespace
} // namespace Qelvane::IA

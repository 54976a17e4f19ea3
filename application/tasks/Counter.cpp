#include "application/tasks/Counter.h"

#include "application/tasks/Counters.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TCounter, 0, &TCounter::RegisterProperties)
QEL_IMPLEMENT_CLASS(TAccumulationCounter, 0, nullptr)
QEL_IMPLEMENT_CLASS(TObjectCounter, 0, nullptr)

void TCounter::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("LiveUpdate", &TCounter::LiveUpdate)));
}

TCounter::TCounter(const TQelString<char> &name) : Name(name) {
  if (TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    TQelString<char> ndfName("@COUNTER/");
    ndfName += name;
    database->RegisterObject(TNdfName(ndfName), this);
  }
  if (TCounters *counters = TCounters::GetInstance()) {
    counters->Insert(this);
  }
}

TCounter::~TCounter() {
  if (TCounters *counters = TCounters::GetInstance()) {
    counters->Remove(this);
  }
}

void TCounter::Increment() {
  ++Current;
  if (LiveUpdate) {
    Last.store(Current, std::memory_order_relaxed);
  }
}

void TCounter::Decrement() {
  --Current;
  if (LiveUpdate) {
    Last.store(Current, std::memory_order_relaxed);
  }
}

void TCounter::EndFrame() {
  // Total takes each frame's net change exactly once, live-updated or not.
  const std::int64_t frame = Current;
  Last.store(frame, std::memory_order_relaxed);
  Current = 0;
  Total += frame;
}

refptr<TCounter> FindCounter(const TQelString<char> &ndfName) {
  TNdfDatabase *database = TNdfDatabase::GetInstance();
  refptr<RTTI::TBaseClass> object;
  if (database == nullptr || !database->GetObjectAtPath(TNdfName(ndfName), object) ||
      !TCounter::StaticMetaClass()->IsKindOf(object.Get())) {
    return nullptr;
  }
  return refptr<TCounter>(static_cast<TCounter *>(object.Get()));
}

TAccumulationCounter::TAccumulationCounter(const TQelString<char> &name) : TCounter(name) {
  LiveUpdate = true;
}

TObjectCounter::TObjectCounter(const TQelString<char> &name) : TAccumulationCounter(name) {}

} // namespace Qelvane

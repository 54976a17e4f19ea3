#include "application/tasks/Counters.h"

#include "application/tasks/Counter.h"

namespace Qelvane {

void TCounters::Insert(TCounter *counter) {
  Counters[counter->GetName()] = counter;
}

void TCounters::Remove(TCounter *counter) {
  const auto found = Counters.find(counter->GetName());
  if (found != Counters.end() && found->second == counter) {
    Counters.erase(found);
  }
}

TCounter *TCounters::Find(const TQelString<char> &name) const {
  const auto found = Counters.find(name);
  return found != Counters.end() ? found->second : nullptr;
}

void TCounters::EndFrame() {
  ForEach([](TCounter &counter) { counter.EndFrame(); });
}

} // namespace Qelvane

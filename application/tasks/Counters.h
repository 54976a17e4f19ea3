// The registry of live counters by name, which closes them all at the end of every frame in
// name order. It does not own the counters: each counter joins at construction and leaves at
// destruction. Created by the counter start-up step; used on the main thread.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/QelString.h"

#include <cstddef>
#include <map>

namespace Qelvane {

class TCounter;

class TCounters final : public Meta::TSingleton<TCounters, 0> {
public:
  // Empty; published as the instance.
  TCounters() : TSingleton(this) {}
  ~TCounters() override = default;

  // Lists the counter under its name; a counter already listed under that name is replaced.
  void Insert(TCounter *counter);
  // Removes the counter's name when it maps to this counter.
  void Remove(TCounter *counter);
  // The counter of the name, or null.
  TCounter *Find(const TQelString<char> &name) const;
  // Calls the visitor with every counter, in name order.
  template <class Visitor> void ForEach(Visitor &&visitor) {
    for (auto &entry : Counters) {
      visitor(*entry.second);
    }
  }
  // Closes the frame of every counter, in name order.
  void EndFrame();
  std::size_t GetCount() const { return Counters.size(); }

private:
  std::map<TQelString<char>, TCounter *> Counters;
};

} // namespace Qelvane

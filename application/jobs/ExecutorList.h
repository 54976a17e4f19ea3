#pragma once
// The executors one owner thread calls once per frame. Executors may add and remove executors,
// themselves included, while the list is being walked: a removed one is not called any more, an
// added one is called in the same walk. The order of executors is not kept across removals.
#include <cstddef>
#include <vector>

namespace Qelvane {

class IExecutor;

class TExecutorList {
public:
  TExecutorList() = default;
  // Clear.
  ~TExecutorList();
  TExecutorList(const TExecutorList &) = delete;
  TExecutorList &operator=(const TExecutorList &) = delete;

  // Registers the executor in this list.
  void Add(IExecutor *executor);
  // Unregisters the executor; false when it was not in this list.
  bool Remove(IExecutor *executor);
  // Calls every executor once, and those added meanwhile.
  void ExecuteAll();
  // Unregisters every executor.
  void Clear();
  // Registered executors (slots emptied during a walk excluded).
  std::size_t GetCount() const;

private:
  void CloseGaps();

  std::vector<IExecutor *> Executors;
  std::vector<IExecutor *> AddedWhileWalking;
  std::size_t EmptiedSlots = 0;
  bool Walking = false;
};

} // namespace Qelvane

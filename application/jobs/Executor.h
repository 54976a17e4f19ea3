#pragma once
// An object called back once per frame by the owner of the executor list it is registered in
// (scenes and the render tree walk their lists at fixed points of their frame). Destroying an
// executor takes it out of its list.
namespace Qelvane {

class TExecutorList;

class IExecutor {
public:
  IExecutor() = default;
  IExecutor(const IExecutor &) = delete;
  IExecutor &operator=(const IExecutor &) = delete;
  // The per-frame call.
  virtual void Execute() = 0;
  // Removes the executor from its list, if any.
  virtual ~IExecutor();

  // Removes the executor from its list, if any.
  void Unregister();
  TExecutorList *GetExecutorList() const { return ExecutorList; }

private:
  friend class TExecutorList;
  TExecutorList *ExecutorList = nullptr;
};

} // namespace Qelvane

// The accounting of saves between the simulation and the main thread: how many saves are in
// flight and how many have completed, for the whole process under one lock. The simulation
// counts a save in flight when it starts one; the save's helper callback counts it completed when
// it dies, whatever the save's result and also when it dies without being executed, so the
// counts always balance. The scripts poll the counts; nothing blocks on them.
#pragma once

#include <cstdint>

namespace Qelvane {
class TOperationCallback;
}

namespace Qelvane::IA {

class TSaveAccounting {
public:
  // One more save in flight.
  static void BeginSave();
  // One more save in flight, answering its ordinal: completed + in flight + 1, counted before
  // this save (so that ordinals follow the starts and the completions release them in order).
  static std::int32_t BeginOrderedSave();
  // One save fewer in flight, one more completed.
  static void CompleteSave();
  static std::int32_t GetInFlight();
  static std::int32_t GetCompleted();
};

// A new save helper callback: executing it (with any result) or deleting it completes one save.
TOperationCallback *NewSaveHelperCallback();

} // namespace Qelvane::IA

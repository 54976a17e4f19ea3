// The production pack's script emitters and the acknowledgement reference's registry.
#include "ia/data/ProductionSignalObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

class ProductionLog final : public TPackSignaux_Production_Listener {
public:
  void On_Signal_Production_0(TProduction *) override { Signals.push_back(0); }
  void On_Signal_Production_1(TProduction *) override { Signals.push_back(1); }
  void On_Signal_Production_2(TProduction *) override { Signals.push_back(2); }
  std::vector<int> Signals;
};

class DropRegistry final : public IAcknowSoundRegistry {
public:
  void Drop(IAcknowSoundReference *reference) override { Dropped.push_back(reference); }
  std::vector<IAcknowSoundReference *> Dropped;
};

TEST(ProductionSignalObjects, EmittersReachOnlyTheirSignal) {
  TPackSignaux_Production_ScriptManager pack;
  ProductionLog truck;
  ProductionLog all;
  TPackSignaux_Production_Listener silent;
  pack.Connect(EPackSignaux_Production::Signal2, &truck);
  for (auto signal : {EPackSignaux_Production::Signal0, EPackSignaux_Production::Signal1,
                      EPackSignaux_Production::Signal2}) {
    pack.Connect(signal, &all);
    pack.Connect(signal, &silent);
  }
  pack.Signal_Produced(nullptr);
  pack.Signal_ProductionFinished(nullptr);
  pack.Signal_TruckWaiting(nullptr);
  pack.EmitByIndex(3, nullptr);
  pack.EmitByIndex(-1, nullptr);
  EXPECT_EQ(truck.Signals, std::vector<int>({2}));
  EXPECT_EQ(all.Signals, std::vector<int>({0, 1, 2}));
}

TEST(ProductionSignalObjects, AcknowledgementReferenceLeavesItsRegistry) {
  DropRegistry registry;
  IAcknowSoundReference *address = nullptr;
  {
    TUnitAcknowSoundReference reference;
    reference.Registry = &registry;
    address = &reference;
  }
  EXPECT_EQ(registry.Dropped, std::vector<IAcknowSoundReference *>({address}));
  { TUnitAcknowSoundReference unregistered; }
  EXPECT_EQ(registry.Dropped.size(), 1u);
}

} // namespace
} // namespace Qelvane::IA

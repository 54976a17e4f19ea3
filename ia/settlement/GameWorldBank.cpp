#include "ia/settlement/GameWorldBank.h"

#include "core/runtime/StringStreamable.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldControllerDescriptor.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/DataErrorReport.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The descriptor's data name, or its class name when it has none.
TQelString<char> BankDescriptorText(const TGameWorldDescriptor &descriptor) {
  TNdfName name;
  descriptor.GetNdfNameForDisplay(name);
  TQelString<char> text = name.ToText();
  return text.empty() ? TQelString<char>("TGameWorldDescriptor") : text;
}

} // namespace

TGameWorldBank &TGameWorldBank::GetBank() {
  static TGameWorldBank bank;
  return bank;
}

TGameWorldBank::~TGameWorldBank() { DestroyWorlds(); }

void TGameWorldBank::Register(TGameWorldDescriptor *descriptor) {
  const TQelString<char> text = BankDescriptorText(*descriptor);
  const TStringStreamableImpl<TQelString<char>> name(text);
  if (descriptor->WorldIndex >= kMaxGameWorlds) {
    const std::uint32_t index = descriptor->WorldIndex;
    const TStringStreamableImpl<std::uint32_t> indexText(index);
    RTTI::ReportDataError(__LINE__, u"%1: WorldIndex %2 is out of range (0 to 3); world ignored",
                          {&name, &indexText});
    return;
  }
  for (const auto &controller : descriptor->Controllers) {
    if (controller != nullptr && controller->Name.GetIndex() >= kMaxControllers) {
      const std::uint32_t index = controller->Name.GetIndex();
      const TStringStreamableImpl<std::uint32_t> indexText(index);
      RTTI::ReportDataError(__LINE__,
                            u"%1: a controller name has index %2, beyond the 64 controller "
                            u"slots; world ignored",
                            {&name, &indexText});
      return;
    }
  }
  if (descriptor->WorldIndex >= Descriptors.size()) {
    Descriptors.Resize(std::max(descriptor->WorldIndex + 1, kMinDescriptorSlots), nullptr);
  }
  Descriptors[descriptor->WorldIndex] = descriptor;
}

void TGameWorldBank::Unregister(TGameWorldDescriptor *descriptor) {
  auto found = std::find(Descriptors.begin(), Descriptors.end(), descriptor);
  if (found == Descriptors.end()) {
    return;
  }
  *found = Descriptors.back();
  Descriptors.pop_back();
}

void TGameWorldBank::CreateWorlds(void *creationContext) {
  for (TGameWorldDescriptor *descriptor : Descriptors) {
    if (descriptor == nullptr) {
      continue;
    }
    const std::uint32_t index = descriptor->WorldIndex;
    if (index >= GameWorldCount) {
      for (std::uint32_t i = GameWorldCount; i <= index; ++i) {
        GameWorlds[i] = nullptr;
      }
      GameWorldCount = index + 1;
    }
    auto *world = new TGameWorld();
    world->Descriptor = descriptor;
    for (const auto &controllerDescriptor : descriptor->Controllers) {
      if (controllerDescriptor == nullptr) {
        continue;
      }
      TWorldController *controller = controllerDescriptor->CreateController(creationContext);
      if (controller == nullptr) {
        continue;
      }
      controller->SetWorldIndex(static_cast<std::int32_t>(index));
      world->Controllers.push_back(controller);
      if (controllerDescriptor->JoinsWorldSublist()) {
        world->ValueControllers.push_back(controller);
      }
    }
    // A descriptor replaced in its slot leaves its world behind: the later one stays.
    if (GameWorlds[index] != nullptr) {
      for (TWorldController *controller : GameWorlds[index]->Controllers) {
        delete controller;
      }
      delete GameWorlds[index];
    }
    GameWorlds[index] = world;
  }
  State = EState::Created;
  for (std::uint32_t w = 0; w < GameWorldCount; ++w) {
    if (GameWorlds[w] == nullptr) {
      continue;
    }
    for (TWorldController *controller : GameWorlds[w]->Controllers) {
      const std::uint32_t kind = controller->GetName().GetIndex();
      if (kind >= ControllerCount) {
        for (std::uint32_t i = ControllerCount; i <= kind; ++i) {
          ControllerTable[i] = nullptr;
        }
        ControllerCount = kind + 1;
      }
      ControllerTable[kind] = controller;
    }
  }
}

void TGameWorldBank::DestroyWorlds() {
  for (std::uint32_t w = 0; w < GameWorldCount; ++w) {
    TGameWorld *world = GameWorlds[w];
    if (world == nullptr) {
      continue;
    }
    evector<TWorldController *> controllers = std::move(world->Controllers);
    for (std::uint32_t i = controllers.size(); i-- > 0;) {
      controllers[i]->ResetLastUpdate();
      delete controllers[i];
    }
    delete world;
    GameWorlds[w] = nullptr;
  }
  GameWorldCount = 0;
  ControllerCount = 0;
  if (State == EState::Created) {
    State = EState::Destroyed;
  }
}

void TGameWorldBank::BroadcastNotifyUnits(std::int32_t event, std::int32_t argument) {
  for (std::uint32_t w = 0; w < GameWorldCount; ++w) {
    if (GameWorlds[w] != nullptr) {
      for (TWorldController *controller : GameWorlds[w]->Controllers) {
        controller->NotifyUnits(event, argument);
      }
    }
  }
}

void TGameWorldBank::BroadcastNotifyModules(std::int32_t event, std::int32_t argument) {
  for (std::uint32_t w = 0; w < GameWorldCount; ++w) {
    if (GameWorlds[w] != nullptr) {
      for (TWorldController *controller : GameWorlds[w]->Controllers) {
        controller->NotifyModules(event, argument);
      }
    }
  }
}

} // namespace Qelvane::IA

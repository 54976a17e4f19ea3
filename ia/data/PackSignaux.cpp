#include "ia/data/PackSignaux.h"

namespace Qelvane::IA {

IPackSignaux_Base_Listener_With_Auto_Disconnect::~IPackSignaux_Base_Listener_With_Auto_Disconnect() {
  for (std::uint32_t i = 0; i < Managers.size(); ++i) {
    // Disconnect clears bits of this very entry: read the mask first.
    const std::uint32_t mask = Managers[i].Mask;
    IPackSignaux_Base_Manager<1> *manager = Managers[i].Manager;
    for (std::uint32_t signal = 0; signal < 32; ++signal) {
      if ((mask & (1u << signal)) != 0) {
        manager->Disconnect(signal, this);
      }
    }
  }
}

template <int Flavour> IPackSignaux_Base_Manager<Flavour>::~IPackSignaux_Base_Manager() {
  if constexpr (Flavour == 1) {
    for (const TEntry &entry : Entries) {
      for (auto &reverse : entry.Listener->Managers) {
        if (reverse.Manager == this) {
          reverse.Mask &= ~entry.Mask;
        }
      }
    }
  }
}

template <int Flavour>
std::int32_t IPackSignaux_Base_Manager<Flavour>::FindEntry(const TListener *listener) const {
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].Listener == listener) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

template <int Flavour>
void IPackSignaux_Base_Manager<Flavour>::Connect(std::uint32_t signal, TListener *listener) {
  if (signal >= kMaxSignals || listener == nullptr) {
    return;
  }
  const std::uint32_t bit = 1u << signal;
  const std::int32_t index = FindEntry(listener);
  if (index >= 0) {
    Entries[index].Mask |= bit;
  } else {
    Entries.push_back({listener, bit});
  }
  if constexpr (Flavour == 1) {
    for (auto &reverse : listener->Managers) {
      if (reverse.Manager == this) {
        reverse.Mask |= bit;
        return;
      }
    }
    listener->Managers.push_back({this, bit});
  }
}

template <int Flavour>
void IPackSignaux_Base_Manager<Flavour>::Disconnect(std::uint32_t signal, TListener *listener) {
  const std::int32_t index = FindEntry(listener);
  if (signal >= kMaxSignals || index < 0) {
    return;
  }
  const std::uint32_t bit = 1u << signal;
  Entries[index].Mask &= ~bit;
  if constexpr (Flavour == 1) {
    for (auto &reverse : listener->Managers) {
      if (reverse.Manager == this) {
        reverse.Mask &= ~bit;
      }
    }
  }
  if (Entries[index].Mask == 0) {
    if (DispatchCounter == 0) {
      Entries.EraseAt(static_cast<std::uint32_t>(index));
    } else {
      DispatchCounter |= 1;
    }
  }
}

template <int Flavour>
bool IPackSignaux_Base_Manager<Flavour>::IsConnected(std::uint32_t signal,
                                                     const TListener *listener) const {
  const std::int32_t index = FindEntry(listener);
  return signal < kMaxSignals && index >= 0 && (Entries[index].Mask & (1u << signal)) != 0;
}

template <int Flavour>
std::uint32_t IPackSignaux_Base_Manager<Flavour>::GetMask(const TListener *listener) const {
  const std::int32_t index = FindEntry(listener);
  return index >= 0 ? Entries[index].Mask : 0;
}

template <int Flavour> void IPackSignaux_Base_Manager<Flavour>::Compact() {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].Mask != 0) {
      Entries[kept++] = Entries[i];
    }
  }
  Entries.Resize(kept);
}

template class IPackSignaux_Base_Manager<0>;
template class IPackSignaux_Base_Manager<1>;

} // namespace Qelvane::IA

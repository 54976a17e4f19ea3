// Signal packs: the small observer mechanism of the simulation. A manager owned by the emitting
// object keeps, in connection order, the listeners that want some of its (at most 32) signals,
// with one mask per listener; delivering a signal calls one virtual handler on each listener that
// asked for it. Entries never move while a delivery runs, so handlers may connect, disconnect and
// emit again; entries emptied meanwhile are removed when the outermost delivery ends.
//
// Two listener flavours: simple listeners keep no record and must be disconnected by their owner;
// auto-disconnecting listeners record their managers and disconnect themselves when destroyed,
// and their managers clear those records when they die first.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

template <int Flavour> class IPackSignaux_Base_Manager;

class IPackSignaux_Base_Listener_Simple {
public:
  virtual ~IPackSignaux_Base_Listener_Simple() = default;
};

class IPackSignaux_Base_Listener_With_Auto_Disconnect {
public:
  IPackSignaux_Base_Listener_With_Auto_Disconnect() = default;
  IPackSignaux_Base_Listener_With_Auto_Disconnect(
      const IPackSignaux_Base_Listener_With_Auto_Disconnect &) = delete;
  IPackSignaux_Base_Listener_With_Auto_Disconnect &
  operator=(const IPackSignaux_Base_Listener_With_Auto_Disconnect &) = delete;
  // Disconnects every signal still recorded, from every manager.
  virtual ~IPackSignaux_Base_Listener_With_Auto_Disconnect();

private:
  friend class IPackSignaux_Base_Manager<1>;
  struct TReverseEntry {
    IPackSignaux_Base_Manager<1> *Manager;
    std::uint32_t Mask;
  };
  evector<TReverseEntry> Managers;
};

// The listener base of a flavour: 0 simple, 1 auto-disconnect.
template <int Flavour> struct TPackSignauxListenerBase;
template <> struct TPackSignauxListenerBase<0> {
  using Type = IPackSignaux_Base_Listener_Simple;
};
template <> struct TPackSignauxListenerBase<1> {
  using Type = IPackSignaux_Base_Listener_With_Auto_Disconnect;
};
template <int Flavour> using TPackSignaux_Base_Listener = typename TPackSignauxListenerBase<Flavour>::Type;

template <int Flavour> class IPackSignaux_Base_Manager {
public:
  using TListener = TPackSignaux_Base_Listener<Flavour>;
  // Signals are numbered 0 to 31.
  static constexpr std::uint32_t kMaxSignals = 32;

  IPackSignaux_Base_Manager() = default;
  IPackSignaux_Base_Manager(const IPackSignaux_Base_Manager &) = delete;
  IPackSignaux_Base_Manager &operator=(const IPackSignaux_Base_Manager &) = delete;
  virtual ~IPackSignaux_Base_Manager();

  // Sets the signal's bit in the listener's entry, appending an entry when it has none.
  void Connect(std::uint32_t signal, TListener *listener);
  // Clears the bit; an emptied entry goes at once, or when the outermost delivery ends.
  void Disconnect(std::uint32_t signal, TListener *listener);
  // True when the listener has an entry with the signal's bit.
  bool IsConnected(std::uint32_t signal, const TListener *listener) const;
  // Listener entries, emptied ones included while a delivery runs.
  std::uint32_t GetEntryCount() const { return Entries.size(); }
  // The mask of a listener's entry, 0 when it has none.
  std::uint32_t GetMask(const TListener *listener) const;

protected:
  // Calls call(listener) for each listener whose entry has the signal's bit, in connection order.
  template <class Call> void Deliver(std::uint32_t signal, Call &&call) {
    if (signal >= kMaxSignals) {
      return;
    }
    const std::uint32_t bit = 1u << signal;
    DispatchCounter += 2;
    const std::uint32_t bound = Entries.size();
    for (std::uint32_t i = 0; i < bound; ++i) {
      if ((Entries[i].Mask & bit) != 0) {
        call(Entries[i].Listener);
      }
    }
    if (DispatchCounter == 3) {
      DispatchCounter = 0;
      Compact();
    } else {
      DispatchCounter -= 2;
    }
  }

private:
  struct TEntry {
    TListener *Listener;
    std::uint32_t Mask;
  };
  std::int32_t FindEntry(const TListener *listener) const;
  void Compact();

  evector<TEntry> Entries;
  // Twice the nesting depth of deliveries, plus 1 when an entry was emptied meanwhile.
  std::uint32_t DispatchCounter = 0;
};

extern template class IPackSignaux_Base_Manager<0>;
extern template class IPackSignaux_Base_Manager<1>;

// A pack: its signal enumeration, number of signals, listener interface and flavour.
template <class ESignal, std::uint32_t SignalCount, class TListenerInterface, int Flavour>
class TPackSignaux_Base_Manager : public IPackSignaux_Base_Manager<Flavour> {
  static_assert(SignalCount <= 32, "a pack has at most 32 signals");

public:
  using TSignal = ESignal;
  static constexpr std::uint32_t kSignalCount = SignalCount;

  void Connect(ESignal signal, TListenerInterface *listener) {
    IPackSignaux_Base_Manager<Flavour>::Connect(static_cast<std::uint32_t>(signal), listener);
  }
  void Disconnect(ESignal signal, TListenerInterface *listener) {
    IPackSignaux_Base_Manager<Flavour>::Disconnect(static_cast<std::uint32_t>(signal), listener);
  }
  bool IsConnected(ESignal signal, const TListenerInterface *listener) const {
    return IPackSignaux_Base_Manager<Flavour>::IsConnected(static_cast<std::uint32_t>(signal),
                                                          listener);
  }

protected:
  // Delivers the signal, calling call(listener interface) on each listener that wants it.
  template <class Call> void DeliverToListeners(ESignal signal, Call &&call) {
    this->Deliver(static_cast<std::uint32_t>(signal),
                  [&call](TPackSignaux_Base_Listener<Flavour> *listener) {
                    call(static_cast<TListenerInterface *>(listener));
                  });
  }
};

} // namespace Qelvane::IA

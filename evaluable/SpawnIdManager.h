// Spawn identifiers: every run of particle spawn commands takes one identifier, which the
// homogeneous and cluster expression nodes read per element to tell spawns apart. The counter is
// process-wide and lock-free; all ones is never handed out, as it means "no spawn" to readers.
// Created and destroyed with the expression services.
#pragma once

#include "core/memory/Singleton.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSpawnIdManager final : public Meta::TSingleton<TSpawnIdManager, 0> {
public:
  // The identifier no spawn ever gets.
  static constexpr std::uint32_t NoSpawnId = 0xFFFFFFFFu;

  // Counting from 0 (the first identifier handed out is 1); published as the instance.
  TSpawnIdManager() : TSpawnIdManager(0) {}
  // Counting on from the last identifier handed out.
  explicit TSpawnIdManager(std::uint32_t last);
  ~TSpawnIdManager() override = default;

  // The next identifier; thread-safe; never NoSpawnId (the counter steps over it).
  std::uint32_t TakeSpawnId();

private:
  std::atomic<std::uint32_t> Counter;
};

} // namespace Qelvane

// Fuzzes the reader of saved money accounts on damaged bytes: any bytes load or are refused
// without reading outside them, a refused load leaves the account as it was, and what a load
// accepted saves to bytes that load back the same.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modules/PiggyBank.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string PiggyBankFuzzBytes(const TPiggyBank &bank) {
  TMemoryStream stream;
  bank.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// The account the bytes hold, saved again; empty when the load refused them.
std::string PiggyBankFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TPiggyBank bank(nullptr, 7);
  const std::string before = PiggyBankFuzzBytes(bank);
  loaded = bank.LoadState(stream);
  QEL_FUZZ_CHECK(loaded || PiggyBankFuzzBytes(bank) == before);
  return loaded ? PiggyBankFuzzBytes(bank) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TPiggyBank bank(nullptr, 100);
  seeds.Add("held", PiggyBankFuzzBytes(bank));
  bank.SetLinkedInterface(true);
  bank.Reserve(10);
  bank.Reserve(20);
  seeds.Add("reserved", PiggyBankFuzzBytes(bank));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::PiggyBankFuzzReload);
  return 0;
}

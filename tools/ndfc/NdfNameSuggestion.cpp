#include "tools/ndfc/NdfNameSuggestion.h"

#include "core/runtime/AsciiCase.h"

#include <algorithm>
#include <vector>

namespace Qelvane::Ndfc {

std::size_t NdfEditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t longer = std::max(a.size(), b.size());
  const std::size_t shorter = std::min(a.size(), b.size());
  if (longer - shorter > limit) {
    return limit + 1;
  }
  const auto same = [](char x, char y) {
    return AsciiToLower(static_cast<unsigned char>(x)) ==
           AsciiToLower(static_cast<unsigned char>(y));
  };
  // Three rows of the distance table: two back for the swaps, the previous and the current.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t rowBest = current[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = same(a[i - 1], b[j - 1]) ? 0 : 1;
      std::size_t distance =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        distance = std::min(distance, before[j - 2] + 1);
      }
      current[j] = distance;
      rowBest = std::min(rowBest, distance);
    }
    // Every later row is at least this row's best: nothing within the limit can follow.
    if (rowBest > limit) {
      return limit + 1;
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], limit + 1);
}

TNdfNameSuggestion::TNdfNameSuggestion(std::string_view written)
    : Written(written), Allowed(std::min(kMaxEdits, (written.size() + kCharactersPerEdit / 2 - 1) /
                                                        kCharactersPerEdit)),
      BestDistance(Allowed + 1) {}

void TNdfNameSuggestion::Offer(std::string_view candidate) {
  // The written name itself is no suggestion; only strictly nearer names replace the best one.
  if (candidate == Written || BestDistance == 0) {
    return;
  }
  const std::size_t distance = NdfEditDistance(Written, candidate, BestDistance - 1);
  if (distance < BestDistance) {
    BestDistance = distance;
    Best = candidate;
  }
}

std::string TNdfNameSuggestion::Hint() const {
  return Best.empty() ? std::string() : "; did you mean '" + Best + "'?";
}

} // namespace Qelvane::Ndfc

// The "did you mean" of the compiler's messages: among the names a mistyped class, property or
// database name could have meant, the one it most likely did. The same name in another case wins;
// else the nearest by edit distance (a letter added, dropped or changed, or two neighbours
// swapped), if it is near enough for the length of what was written: a short word with two
// faults is no longer the same word. Of equally near names the first offered wins, so the hint
// does not depend on hash order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Qelvane::Ndfc {

class TNdfNameSuggestion {
public:
  // One edit allowed per this many characters written, rounded to the nearest, at most kMaxEdits:
  // a name of one or two letters is only ever found in another case.
  static constexpr std::size_t kCharactersPerEdit = 4;
  static constexpr std::size_t kMaxEdits = 3;

  // Looks for names near the written one.
  explicit TNdfNameSuggestion(std::string_view written);

  // Considers one known name.
  void Offer(std::string_view candidate);
  // "; did you mean 'X'?" for the best name offered, or "" when none is near enough.
  std::string Hint() const;

private:
  std::string Written;
  std::size_t Allowed;
  std::size_t BestDistance;
  std::string Best;
};

// The edit distance of the two texts ignoring ASCII case (insertions, deletions, substitutions and
// swaps of neighbours each count 1), or limit + 1 when it is above limit.
std::size_t NdfEditDistance(std::string_view a, std::string_view b, std::size_t limit);

} // namespace Qelvane::Ndfc

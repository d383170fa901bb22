/*
 * Turns a refusal into readable text by joining its detail to its code's table row.
 */
#include "Refusal.hpp"

namespace quadloc {

std::string refusalText(const Refusal& refusal) {
  const RefusalWords& w = wordsOf(refusal.code);
  // Without this early return, an empty detail would leave a Framed row dangling, such as "UTM
  // zone " with nothing after it.
  if (refusal.detail.empty() || w.detail == DetailUse::Dropped) return std::string(w.words);
  switch (w.detail) {
    case DetailUse::InParentheses: return std::string(w.words).append(" (").append(refusal.detail).append(")");
    case DetailUse::Framed: return std::string(w.before).append(refusal.detail).append(w.after);
    case DetailUse::Whole: return refusal.detail;
    case DetailUse::Dropped: break;
  }
  return std::string(w.words);
}

}  // namespace quadloc

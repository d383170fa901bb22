/*
 * Turns a refusal into the one sentence the user sees. messageFor maps the code through toldAs,
 * lets that code's entry in the refusal table decide where the detail goes, and puts the clause
 * after the database path. databaseMissingMessage builds its own clause but ends in the same
 * wrapper.
 */
#include "LookupMessages.hpp"

namespace quadloc {

namespace {

bool isKey(RefusalCode code) noexcept { return code == RefusalCode::KeyNotWhole || code == RefusalCode::KeyOutOfRange; }

}  // namespace

std::string messageFor(const Refusal& refusal, std::string_view databasePath) {
  // The mapped kind also decides the detail's place: JetBadRow is laid out as NotJetFile's entry
  // says.
  const RefusalWords& w = wordsOf(toldAs(refusal.code));
  switch (w.detail) {
    case DetailUse::Dropped: return databaseCouldNotBeRead(databasePath, w.words);
    // An empty detail adds no parentheses.
    case DetailUse::InParentheses: return databaseCouldNotBeRead(databasePath, w.words, refusal.detail);
    case DetailUse::Framed: {
      // The detail is part of the clause, even when empty: the key typed.
      std::string what(w.before);
      what.append(refusal.detail).append(w.after);
      return isKey(refusal.code) ? databaseNotSearched(databasePath, what) : databaseCouldNotBeRead(databasePath, what);
    }
    case DetailUse::Whole: break;
  }
  return databaseCouldNotBeRead(databasePath, refusalText({toldAs(refusal.code), kNoField, refusal.detail}));
}

std::string databaseMissingMessage(std::string_view databasePath) {
  std::string what(lookup_text::kFileMissing);
  what.append("; make one from a CSV list of quad codes and names with quadsdb (quadsdb LIST.csv ")
      .append(databasePath)
      .append(")");
  return databaseCouldNotBeRead(databasePath, what);
}

RefusalCode toldAs(RefusalCode kind) noexcept {
  using K = RefusalCode;
  switch (kind) {
    case K::Damaged:
    case K::JetBadHeader:
    case K::JetBadUsageMap:
    case K::JetBadPropertyBlock:
    case K::JetBadTablePage:
    case K::JetBadColumns:
    case K::JetBadRow:
    case K::JetBadIndex:
    case K::JetBadText:
    case K::JetBadLongValue: return K::NotJetFile;
    case K::FieldMissing:
    case K::NoCurrentIndex:
    case K::NoCurrentRecord: return K::ReaderFailed;
    // NotJetFile and ReaderFailed land here too, so mapping twice changes nothing. A code added
    // later is told as itself until it is listed above.
    default: return kind;
  }
}

}  // namespace quadloc

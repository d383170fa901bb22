#pragma once
/// \file LookupMessages.hpp
/// \brief The exact texts the quadrangle lookup shows, and messageFor, the
/// one place that turns a database refusal into the text the user sees.
///
/// A failure reads
///     "The quadrangle database <path> could not be read: <what>."
/// or, with what the reader found,
///     "The quadrangle database <path> could not be read: <what> (<detail>)."
/// and a key that cannot be searched for reads
///     "The quadrangle database <path> was not searched: <what>."

#include "Refusal.hpp"

#include <string>
#include <string_view>

namespace quadloc {

/// The message box of a lookup that found no record with the key.
inline constexpr std::string_view kNotAValidKvQuad = refusalWords(RefusalCode::NotAValidQuad);

inline constexpr std::string_view kDatabaseMessageStart = "The quadrangle database ";
inline constexpr std::string_view kDatabaseCouldNotBeRead = " could not be read: ";
inline constexpr std::string_view kDatabaseNotSearched = " was not searched: ";

/// The <what> part of each failure: the words of its code in the one table
/// of refusals (Refusal.hpp), under the names the lookup's tests use.
namespace lookup_text {
inline constexpr std::string_view kFileMissing = refusalWords(RefusalCode::FileMissing);
inline constexpr std::string_view kWorkingFolderGone = refusalWords(RefusalCode::WorkingFolderGone);
inline constexpr std::string_view kFileChanging = refusalWords(RefusalCode::FileChanging);
inline constexpr std::string_view kFileTooLarge = refusalWords(RefusalCode::FileTooLarge);
inline constexpr std::string_view kNotReadable = refusalWords(RefusalCode::NotReadable);
inline constexpr std::string_view kNotJetFile = refusalWords(RefusalCode::NotJetFile);
inline constexpr std::string_view kTableMissing = refusalWords(RefusalCode::TableMissing);
inline constexpr std::string_view kIndexMissing = refusalWords(RefusalCode::IndexMissing);
inline constexpr std::string_view kCodeFieldMissing = refusalWords(RefusalCode::CodeFieldMissing);
inline constexpr std::string_view kNameFieldMissing = refusalWords(RefusalCode::NameFieldMissing);
/// Followed by the type's name and kCodeFieldTypeEnd.
inline constexpr std::string_view kCodeFieldTypeStart = wordsOf(RefusalCode::CodeFieldType).before;
inline constexpr std::string_view kCodeFieldTypeEnd = wordsOf(RefusalCode::CodeFieldType).after;
/// Followed by the type's name and kNameFieldTypeEnd.
inline constexpr std::string_view kNameFieldTypeStart = wordsOf(RefusalCode::NameFieldType).before;
inline constexpr std::string_view kNameFieldTypeEnd = wordsOf(RefusalCode::NameFieldType).after;
inline constexpr std::string_view kIndexNotWholeNumbers = refusalWords(RefusalCode::IndexNotSupported);
inline constexpr std::string_view kTableTooLarge = refusalWords(RefusalCode::TableTooLarge);
inline constexpr std::string_view kReaderCrashed = refusalWords(RefusalCode::ReaderCrashed);
inline constexpr std::string_view kReaderTimedOut = refusalWords(RefusalCode::ReaderTimedOut);
inline constexpr std::string_view kReaderBadOutput = refusalWords(RefusalCode::ReaderBadOutput);
inline constexpr std::string_view kReaderFailed = refusalWords(RefusalCode::ReaderFailed);
inline constexpr std::string_view kReaderNotStarted = refusalWords(RefusalCode::ReaderNotStarted);
/// Followed by the key's text and kKeyOutOfRangeEnd.
inline constexpr std::string_view kKeyOutOfRangeStart = wordsOf(RefusalCode::KeyOutOfRange).before;
inline constexpr std::string_view kKeyOutOfRangeEnd = wordsOf(RefusalCode::KeyOutOfRange).after;
/// Followed by the key's text and kKeyNotWholeEnd.
inline constexpr std::string_view kKeyNotWholeStart = wordsOf(RefusalCode::KeyNotWhole).before;
inline constexpr std::string_view kKeyNotWholeEnd = wordsOf(RefusalCode::KeyNotWhole).after;
}  // namespace lookup_text

/// "The quadrangle database <path> could not be read: <what>[ (<detail>)]."
[[nodiscard]] inline std::string databaseCouldNotBeRead(std::string_view path, std::string_view what,
                                                        std::string_view detail = {}) {
  std::string m(kDatabaseMessageStart);
  m.append(path).append(kDatabaseCouldNotBeRead).append(what);
  if (!detail.empty()) m.append(" (").append(detail).append(")");
  m.append(".");
  return m;
}

/// "The quadrangle database <path> was not searched: <what>."
[[nodiscard]] inline std::string databaseNotSearched(std::string_view path, std::string_view what) {
  std::string m(kDatabaseMessageStart);
  m.append(path).append(kDatabaseNotSearched).append(what).append(".");
  return m;
}

/// The whole text the user sees for \p refusal met on the database at
/// \p databasePath: "... was not searched: ..." for a key, "... could not be
/// read: ..." for the rest, with the detail where its code's words put it
/// (a detail the words drop is left out).
[[nodiscard]] std::string messageFor(const Refusal& refusal, std::string_view databasePath);

/// The windows' message for a database that is not there: where it was
/// looked for and how to make one, in one sentence:
/// "The quadrangle database <path> could not be read: there is no such
/// file; make one from a CSV list of quad codes and names with quadsdb
/// (quadsdb LIST.csv <path>)."
[[nodiscard]] std::string databaseMissingMessage(std::string_view databasePath);

/// The kind whose message \p kind is shown with: a damaged file, and one
/// the reader's own checks find damaged, is told as one that is not a Jet
/// file, and a step the layer refuses after the lookup's own checks (a
/// field it lacks, a seek without an index, a read past the last record) as
/// a failure of the reader.  Every other kind is told as itself.
[[nodiscard]] RefusalCode toldAs(RefusalCode kind) noexcept;

/// A short fixed name of \p kind ("not a Jet file", "damaged", "reader
/// timed out" ...), for reports that count failures by kind: its name in
/// the table of refusals.
[[nodiscard]] inline std::string_view failureName(RefusalCode kind) noexcept { return refusalName(kind); }

}  // namespace quadloc

#pragma once
/// \file LookupMessages.hpp
/// \brief The exact texts the quadrangle lookup shows, and messageFor, the
/// one place that turns a LookupError into the text the user sees.
///
/// A failure reads
///     "The quadrangle database <path> could not be read: <what>."
/// or, with what the reader found,
///     "The quadrangle database <path> could not be read: <what> (<detail>)."
/// and a key that cannot be searched for reads
///     "The quadrangle database <path> was not searched: <what>."

#include "LookupFailure.hpp"

#include <string>
#include <string_view>

namespace quadloc {

/// The message box of a lookup that found no record with the key.
inline constexpr std::string_view kNotAValidKvQuad = "Not a Valid KV Quad!";

inline constexpr std::string_view kDatabaseMessageStart = "The quadrangle database ";
inline constexpr std::string_view kDatabaseCouldNotBeRead = " could not be read: ";
inline constexpr std::string_view kDatabaseNotSearched = " was not searched: ";

/// The <what> part of each failure.
namespace lookup_text {
inline constexpr std::string_view kFileMissing = "there is no such file";
inline constexpr std::string_view kWorkingFolderGone =
    "the path is relative and the working folder it starts from was deleted";
inline constexpr std::string_view kFileChanging =
    "the file changed while it was read; try again when the copy is complete";
inline constexpr std::string_view kFileTooLarge = "the file is too large for the database reader";
inline constexpr std::string_view kNotReadable = "the file cannot be opened for reading";
inline constexpr std::string_view kNotJetFile = "it is not a Jet (Access) database file, or it is damaged";
inline constexpr std::string_view kTableMissing = "it has no table \"Quads\"";
inline constexpr std::string_view kIndexMissing = "its table \"Quads\" has no index \"Code\"";
inline constexpr std::string_view kCodeFieldMissing = "its table \"Quads\" has no field \"Code\"";
inline constexpr std::string_view kNameFieldMissing = "its table \"Quads\" has no field \"Quadrangle\"";
/// Followed by the type's name and kCodeFieldTypeEnd.
inline constexpr std::string_view kCodeFieldTypeStart = "the field \"Code\" of its table \"Quads\" is of type ";
inline constexpr std::string_view kCodeFieldTypeEnd = ", not a whole number";
/// Followed by the type's name and kNameFieldTypeEnd.
inline constexpr std::string_view kNameFieldTypeStart = "the field \"Quadrangle\" of its table \"Quads\" is of type ";
inline constexpr std::string_view kNameFieldTypeEnd = ", not text or memo";
inline constexpr std::string_view kIndexNotWholeNumbers =
    "the index \"Code\" of its table \"Quads\" is not over a whole-number field";
inline constexpr std::string_view kTableTooLarge = "its table \"Quads\" is too large";
inline constexpr std::string_view kReaderCrashed = "the database reader stopped unexpectedly";
inline constexpr std::string_view kReaderTimedOut = "the database reader took too long and was stopped";
inline constexpr std::string_view kReaderBadOutput = "the database reader gave output that makes no sense";
inline constexpr std::string_view kReaderFailed = "the database reader failed";
inline constexpr std::string_view kReaderNotStarted = "the database reader program could not be started";
/// Followed by the key's text and kKeyOutOfRangeEnd.
inline constexpr std::string_view kKeyOutOfRangeStart = "the map code ";
inline constexpr std::string_view kKeyOutOfRangeEnd = " does not fit in a 32-bit code";
/// Followed by the key's text and kKeyNotWholeEnd.
inline constexpr std::string_view kKeyNotWholeStart = "the map code ";
inline constexpr std::string_view kKeyNotWholeEnd = " is not a whole number";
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

/// The whole text the user sees for \p error met on the database at
/// \p databasePath: "... was not searched: ..." for a key, "... could not be
/// read: ..." for the rest, with the detail where it helps.
[[nodiscard]] std::string messageFor(const LookupError& error, std::string_view databasePath);

/// The windows' message for a database that is not there: where it was
/// looked for and how to make one, in one sentence:
/// "The quadrangle database <path> could not be read: there is no such
/// file; make one from a CSV list of quad codes and names with quadsdb
/// (quadsdb LIST.csv <path>)."
[[nodiscard]] std::string databaseMissingMessage(std::string_view databasePath);

/// The kind whose message \p kind is shown with: a damaged file is told as
/// one that is not a Jet file, and a step the layer refuses after the
/// lookup's own checks (a field it lacks, a seek without an index, a read
/// past the last record) as a failure of the reader.  Every other kind is
/// told as itself.
[[nodiscard]] LookupFailure toldAs(LookupFailure kind) noexcept;

/// A short fixed name of \p kind ("not a Jet file", "damaged", "reader
/// timed out" ...), for reports that count failures by kind.
[[nodiscard]] const char* failureName(LookupFailure kind) noexcept;

}  // namespace quadloc

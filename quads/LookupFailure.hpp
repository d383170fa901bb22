#pragma once
/// \file LookupFailure.hpp
/// \brief Why the quadrangle lookup, or a read through its database layer,
/// gave no answer: the one list of kinds that the layer, the lookup, the
/// windows, quadconv and the damaged-file campaign all speak, and the
/// record that carries one.  LookupMessages.hpp words each kind.

#include <string>

namespace quadloc {

/// What went wrong, as finely as the layer can tell.  Some kinds share a
/// message (toldAs in LookupMessages.hpp).
enum class LookupFailure {
  // The file at the path.
  FileMissing,        ///< no file at the path
  WorkingFolderGone,  ///< a relative path, and the working folder it starts from was deleted
  NotReadable,        ///< the file exists but cannot be read (or is not a regular file)
  FileChanging,       ///< the file changed while it was read (a copy still going on)
  FileTooLarge,       ///< the file is larger than the reader takes in
  NotJetFile,         ///< the file is not a Jet database
  Damaged,            ///< a Jet file that cannot be read as one
  // What the file holds.
  TableMissing,       ///< no table of that name
  IndexMissing,       ///< no index of that name on the table
  FieldMissing,       ///< no field of that name in the table
  IndexNotSupported,  ///< the index has a key column that is not a whole number
  TableTooLarge,      ///< the table is larger than the reader's limits
  // The lookup's own checks of table "Quads".
  CodeFieldMissing,  ///< no field "Code"
  NameFieldMissing,  ///< no field "Quadrangle"
  CodeFieldType,     ///< "Code" is not a whole-number field; the detail is its type's name
  NameFieldType,     ///< "Quadrangle" is neither text nor memo; the detail is its type's name
  // A step the layer cannot take where the recordset stands.
  NoCurrentIndex,   ///< Seek without a current index
  NoCurrentRecord,  ///< at EOF: no record to read or move from
  // The reader process.
  ReaderNotStarted,  ///< the reader program could not be started
  ReaderCrashed,     ///< the reader died of a signal
  ReaderTimedOut,    ///< the reader did not finish within the time limit
  ReaderFailed,      ///< the reader exited with a failure it did not explain
  ReaderBadOutput,   ///< the reader's output was malformed
  // The key typed for the lookup; the detail is its text as typed.
  KeyOutOfRange,  ///< a whole number outside the 32-bit range
  KeyNotWhole,    ///< not a whole number
};

/// One failure and what was found.
struct LookupError {
  LookupFailure kind;
  /// For the user: what the reader or the layer found (may be empty); for
  /// CodeFieldType and NameFieldType the field's type name; for the key
  /// kinds the key's text.
  std::string detail;
};

}  // namespace quadloc

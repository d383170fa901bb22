#include "LookupMessages.hpp"

namespace quadloc {

namespace {

/// How the message of one kind is made.
struct Wording {
  const char* name;
  LookupFailure told;
  /// The <what>; for the kinds that carry a value in it, its start.
  std::string_view what;
  /// For the kinds that carry a value in <what>: what follows the value.
  std::string_view whatEnd = {};
  enum class Detail { LeftOut, InParentheses, InWhat } detail = Detail::InParentheses;
  bool search = false;  ///< a key: "was not searched"
};

/// Every kind's wording.  No default: a kind added is a compile error here.
Wording wordingOf(LookupFailure kind) noexcept {
  namespace t = lookup_text;
  using K = LookupFailure;
  using D = Wording::Detail;
  switch (kind) {
    case K::FileMissing: return {"file missing", kind, t::kFileMissing, {}, D::LeftOut};
    case K::WorkingFolderGone: return {"working folder gone", kind, t::kWorkingFolderGone, {}, D::LeftOut};
    case K::NotReadable: return {"not readable", kind, t::kNotReadable};
    case K::FileChanging: return {"file changing", kind, t::kFileChanging, {}, D::LeftOut};
    case K::FileTooLarge: return {"file too large", kind, t::kFileTooLarge};
    case K::NotJetFile: return {"not a Jet file", kind, t::kNotJetFile};
    case K::Damaged: return {"damaged", K::NotJetFile, t::kNotJetFile};
    case K::TableMissing: return {"table missing", kind, t::kTableMissing, {}, D::LeftOut};
    case K::IndexMissing: return {"index missing", kind, t::kIndexMissing, {}, D::LeftOut};
    case K::FieldMissing: return {"field missing", K::ReaderFailed, t::kReaderFailed};
    case K::IndexNotSupported: return {"index not over whole numbers", kind, t::kIndexNotWholeNumbers, {}, D::LeftOut};
    case K::TableTooLarge: return {"table too large", kind, t::kTableTooLarge};
    case K::CodeFieldMissing: return {"field Code missing", kind, t::kCodeFieldMissing, {}, D::LeftOut};
    case K::NameFieldMissing: return {"field Quadrangle missing", kind, t::kNameFieldMissing, {}, D::LeftOut};
    case K::CodeFieldType:
      return {"field Code not whole numbers", kind, t::kCodeFieldTypeStart, t::kCodeFieldTypeEnd, D::InWhat};
    case K::NameFieldType:
      return {"field Quadrangle not text", kind, t::kNameFieldTypeStart, t::kNameFieldTypeEnd, D::InWhat};
    case K::NoCurrentIndex: return {"no current index", K::ReaderFailed, t::kReaderFailed};
    case K::NoCurrentRecord: return {"no current record", K::ReaderFailed, t::kReaderFailed};
    case K::ReaderNotStarted: return {"reader not started", kind, t::kReaderNotStarted};
    case K::ReaderCrashed: return {"reader crashed", kind, t::kReaderCrashed};
    case K::ReaderTimedOut: return {"reader timed out", kind, t::kReaderTimedOut};
    case K::ReaderFailed: return {"reader failed", kind, t::kReaderFailed};
    case K::ReaderBadOutput: return {"reader gave bad output", kind, t::kReaderBadOutput};
    case K::KeyOutOfRange:
      return {"key out of range", kind, t::kKeyOutOfRangeStart, t::kKeyOutOfRangeEnd, D::InWhat, true};
    case K::KeyNotWhole: return {"key not whole", kind, t::kKeyNotWholeStart, t::kKeyNotWholeEnd, D::InWhat, true};
  }
  return {"unknown", LookupFailure::ReaderFailed, t::kReaderFailed};
}

}  // namespace

std::string messageFor(const LookupError& error, std::string_view databasePath) {
  const Wording w = wordingOf(error.kind);
  if (w.detail != Wording::Detail::InWhat)
    return databaseCouldNotBeRead(
        databasePath, w.what,
        w.detail == Wording::Detail::InParentheses ? std::string_view(error.detail) : std::string_view());
  std::string what(w.what);
  what.append(error.detail).append(w.whatEnd);
  return w.search ? databaseNotSearched(databasePath, what) : databaseCouldNotBeRead(databasePath, what);
}

std::string databaseMissingMessage(std::string_view databasePath) {
  std::string what(lookup_text::kFileMissing);
  what.append("; make one from a CSV list of quad codes and names with quadsdb (quadsdb LIST.csv ")
      .append(databasePath)
      .append(")");
  return databaseCouldNotBeRead(databasePath, what);
}

LookupFailure toldAs(LookupFailure kind) noexcept { return wordingOf(kind).told; }

const char* failureName(LookupFailure kind) noexcept { return wordingOf(kind).name; }

}  // namespace quadloc

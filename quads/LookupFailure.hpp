#pragma once
/// \file LookupFailure.hpp
/// \brief The lookup's names for the project's refusal vocabulary, kept
/// while the database layer and the reader move onto it.
///
/// The kinds of failure are RefusalCode's (Refusal.hpp, its block "the
/// quadrangle database"), worded by the one table there;
/// LookupMessages.hpp puts them in the database's sentence.
/// - LookupFailure is RefusalCode: `LookupFailure::FileMissing` is
///   `RefusalCode::FileMissing`.
/// - LookupError is the lookup's record until its users read Refusal's
///   `code` where they read `kind`; it converts to and from Refusal.
///   New code takes Outcome<T> and Refusal (Outcome.hpp).

#include <string>
#include <utility>

#include "Refusal.hpp"

namespace quadloc {

/// The lookup's kinds: the project's refusal codes.
using LookupFailure = RefusalCode;

/// One failure and what was found: a Refusal without a field.
struct LookupError {
  LookupFailure kind;
  /// For the user: what the reader or the layer found (may be empty); for
  /// CodeFieldType and NameFieldType the field's type name; for the key
  /// kinds the key's text.
  std::string detail;

  LookupError(LookupFailure k, std::string d = {}) : kind(k), detail(std::move(d)) {}
  LookupError(const Refusal& r) : kind(r.code), detail(r.detail) {}
  LookupError(Refusal&& r) : kind(r.code), detail(std::move(r.detail)) {}
  /// The same failure in the project's record.
  [[nodiscard]] operator Refusal() const& { return Refusal{kind, kNoField, detail}; }
  [[nodiscard]] operator Refusal() && { return Refusal{kind, kNoField, std::move(detail)}; }
};

}  // namespace quadloc

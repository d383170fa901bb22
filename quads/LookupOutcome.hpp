#pragma once
/// \file LookupOutcome.hpp
/// \brief The lookup's outcome record, kept under this name while the
/// database layer moves onto the project's Outcome (Outcome.hpp): a value,
/// or the LookupError that kept it from being had.  It converts to and
/// from Outcome<T>, so a step on either can call one on the other.
/// Nothing on these paths throws except std::bad_alloc.

#include "LookupFailure.hpp"
#include "Outcome.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quadloc {

/// A \p T or a LookupError.  No default: every outcome says which it is.
template <class T>
class [[nodiscard]] LookupOutcome {
 public:
  LookupOutcome(T value) : v_(std::move(value)) {}
  LookupOutcome(LookupError error) : v_(std::move(error)) {}
  LookupOutcome(Refusal refusal) : v_(LookupError(std::move(refusal))) {}
  LookupOutcome(Outcome<T> o) : v_(o.ok() ? Variant(std::move(o.value())) : Variant(LookupError(o.refusal()))) {}
  static LookupOutcome failed(LookupFailure kind, std::string detail = {}) {
    return LookupError{kind, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
  /// \pre ok()
  [[nodiscard]] T& value() noexcept { return std::get<0>(v_); }
  [[nodiscard]] const T& value() const noexcept { return std::get<0>(v_); }
  /// \pre !ok()
  [[nodiscard]] const LookupError& error() const noexcept { return std::get<1>(v_); }
  /// \pre !ok().  The same failure as a Refusal.
  [[nodiscard]] Refusal refusal() const { return error(); }

  /// The same outcome as the project's record.
  [[nodiscard]] operator Outcome<T>() && {
    if (ok()) return Outcome<T>(std::move(value()));
    return Outcome<T>(Refusal(std::move(std::get<1>(v_))));
  }

 private:
  using Variant = std::variant<T, LookupError>;
  Variant v_;
};

/// Success or a LookupError, for a step that gives nothing else.
template <>
class [[nodiscard]] LookupOutcome<void> {
 public:
  LookupOutcome(LookupError error) : error_(std::move(error)) {}
  LookupOutcome(Refusal refusal) : error_(LookupError(std::move(refusal))) {}
  LookupOutcome(const Outcome<void>& o) {
    if (!o.ok()) error_.emplace(o.refusal());
  }
  static LookupOutcome success() { return LookupOutcome(); }
  static LookupOutcome failed(LookupFailure kind, std::string detail = {}) {
    return LookupError{kind, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return !error_.has_value(); }
  /// \pre !ok()
  [[nodiscard]] const LookupError& error() const noexcept { return *error_; }
  [[nodiscard]] Refusal refusal() const { return *error_; }

  [[nodiscard]] operator Outcome<void>() const {
    if (ok()) return Outcome<void>::success();
    return Outcome<void>(Refusal(*error_));
  }

 private:
  LookupOutcome() = default;
  std::optional<LookupError> error_;
};

}  // namespace quadloc

#pragma once
/// \file LookupOutcome.hpp
/// \brief The one outcome record of the lookup and its database layer: a
/// value, or the LookupError that kept it from being had.  Nothing on these
/// paths throws except std::bad_alloc.

#include "LookupFailure.hpp"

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
  static LookupOutcome failed(LookupFailure kind, std::string detail = {}) {
    return LookupError{kind, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
  /// \pre ok()
  [[nodiscard]] T& value() noexcept { return std::get<0>(v_); }
  [[nodiscard]] const T& value() const noexcept { return std::get<0>(v_); }
  /// \pre !ok()
  [[nodiscard]] const LookupError& error() const noexcept { return std::get<1>(v_); }

 private:
  std::variant<T, LookupError> v_;
};

/// Success or a LookupError, for a step that gives nothing else.
template <>
class [[nodiscard]] LookupOutcome<void> {
 public:
  LookupOutcome(LookupError error) : error_(std::move(error)) {}
  static LookupOutcome success() { return LookupOutcome(); }
  static LookupOutcome failed(LookupFailure kind, std::string detail = {}) {
    return LookupError{kind, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return !error_.has_value(); }
  /// \pre !ok()
  [[nodiscard]] const LookupError& error() const noexcept { return *error_; }

 private:
  LookupOutcome() = default;
  std::optional<LookupError> error_;
};

}  // namespace quadloc

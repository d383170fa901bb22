#pragma once
/// \file Outcome.hpp
/// \brief The one outcome record of the project: a value, or the Refusal
/// (Refusal.hpp) that kept it from being had.  Every layer returns it; no
/// path throws for a refusal.
///
///     const Outcome<LatLongValues> o = feetToLatLong(code, section, south, west);
///     if (!o.ok()) return show(refusalText(o.refusal()), o.refusal().field);
///     use(o.value());

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Refusal.hpp"

namespace quadloc {

/// A \p T or a Refusal.  No default: every outcome says which it is.
template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::move(value)) {}
  Outcome(Refusal refusal) : v_(std::move(refusal)) {}
  /// Refused with \p code, naming no field.
  static Outcome refused(RefusalCode code, std::string detail = {}) {
    return Refusal{code, kNoField, std::move(detail)};
  }
  /// Refused with \p code, naming input field \p field.
  static Outcome refused(RefusalCode code, int field, std::string detail = {}) {
    return Refusal{code, field, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
  /// \pre ok()
  [[nodiscard]] T& value() noexcept { return *std::get_if<0>(&v_); }
  [[nodiscard]] const T& value() const noexcept { return *std::get_if<0>(&v_); }
  /// \pre !ok()
  [[nodiscard]] const Refusal& refusal() const noexcept { return *std::get_if<1>(&v_); }
  /// The refusal's code; RefusalCode::Ok when ok().
  [[nodiscard]] RefusalCode code() const noexcept { return ok() ? RefusalCode::Ok : refusal().code; }

 private:
  std::variant<T, Refusal> v_;
};

/// Success or a Refusal, for a step that gives nothing else.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome(Refusal refusal) : refusal_(std::move(refusal)) {}
  static Outcome success() { return Outcome(); }
  static Outcome refused(RefusalCode code, std::string detail = {}) {
    return Refusal{code, kNoField, std::move(detail)};
  }
  static Outcome refused(RefusalCode code, int field, std::string detail = {}) {
    return Refusal{code, field, std::move(detail)};
  }

  [[nodiscard]] bool ok() const noexcept { return !refusal_.has_value(); }
  /// \pre !ok()
  [[nodiscard]] const Refusal& refusal() const noexcept { return *refusal_; }
  [[nodiscard]] RefusalCode code() const noexcept { return ok() ? RefusalCode::Ok : refusal_->code; }

 private:
  Outcome() = default;
  std::optional<Refusal> refusal_;
};

}  // namespace quadloc

#pragma once
/// \file Messages.hpp
/// \brief What quadconv says on standard error, and the pieces its messages
/// are made of, shared by the single conversion and the batch.

#include "Conversions.hpp"
#include "Escape.hpp"
#include "Streams.hpp"

#include <string>
#include <string_view>

namespace quadloc::quadconv {

inline constexpr std::string_view kProgram = "quadconv";

/// The conversions a row or an argument may name, for messages.
inline constexpr std::string_view kConversionNames = "feet, inches, latlong, zem, wq or point";

/// A small buffered writer for standard error.
class Diagnostics {
 public:
  explicit Diagnostics(ByteSink& sink) : out_(sink, 1 << 12) {}
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;
  // Standard error that cannot be written has no one left to tell.
  ~Diagnostics() { static_cast<void>(out_.flush()); }
  /// "quadconv: " + pieces..., one line.  Every piece is escaped
  /// (Escape.hpp): a message may echo arguments, input fields and database
  /// texts, and none of their control characters may reach the terminal.
  template <class... Pieces>
  void line(const Pieces&... pieces) {
    out_.put(kProgram);
    out_.put(": ");
    (putEscaped(out_, std::string_view(pieces)), ...);
    out_.put('\n');
  }
  void flush() { static_cast<void>(out_.flush()); }

 private:
  OutputBuffer out_;
};

/// Flushes \p out; when the output cannot be written, says so on \p err
/// ("cannot write the output: ...") and returns false.
[[nodiscard]] inline bool flushedOrSaid(OutputBuffer& out, Diagnostics& err) {
  const Outcome<void> flushed = out.flush();
  if (!flushed.ok()) err.line("cannot write the output: ", refusalText(flushed.refusal()));
  return flushed.ok();
}

/// "CODE, SECTION, SOUTH, WEST"
[[nodiscard]] inline std::string fieldList(const ConversionInfo& conv) {
  std::string s;
  for (const FieldInfo& f : conv.fields) {
    if (!s.empty()) s.append(", ");
    s.append(f.name);
  }
  return s;
}

/// The limit, extent and quadrangle warnings of \p r, one line each, after
/// \p where ("line N: " in a batch, empty for a single conversion).
inline void printWarnings(const RowResult& r, Diagnostics& err, std::string_view where, bool extent = true) {
  for (std::size_t w = 0; w < r.warningCount; ++w)
    err.line("warning: ", where, r.warnings[w].message, " (", r.warnings[w].field, ")");
  if (extent && !r.extentWarning.empty()) err.line("warning: ", where, r.extentWarning);
  if (!r.quadWarning.empty()) err.line("warning: ", where, r.quadWarning);
  if (!r.referenceWarning.empty()) err.line("warning: ", where, r.referenceWarning);
}

}  // namespace quadloc::quadconv

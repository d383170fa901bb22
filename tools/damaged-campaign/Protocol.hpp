#pragma once
/// \file Protocol.hpp
/// \brief What a worker tells the campaign about each mutant, one line per
/// record on its standard output: a record per read of the mutant, then a
/// line saying the mutant is done.  A record's fields, without its tag,
/// are a row of results.tsv, whose header is kResultColumns.

#include "Summary.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// One read of one mutant, as the worker saw it (or, for a worker that was
/// lost, as the campaign counts it).
struct RunRecord {
  std::uint64_t index = 0;
  std::string run;       ///< which read: one of runColumns(), or kWindowsSide
  std::string source;    ///< the source file's name
  std::string outcome;   ///< the line of the counts table
  std::string leak;      ///< a leak report's line, or empty
  std::string mutation;  ///< the recipe
  std::vector<std::string> kinds;
  /// Whether the damage lies only inside stored text; unknown when the
  /// worker was lost.
  std::optional<bool> insideText;
  Verdict verdict = Verdict::Failure;
  std::uint64_t wrong = 0;  ///< names, values or rows read wrong
  std::uint64_t lost = 0;   ///< names or rows not read
  std::string rewrite;      ///< for a rewrite during the read: whether it came in time
};

/// The run of the record of a worker that crashed or hung.
inline constexpr char kWindowsSide[] = "windows' side";

/// The header of results.tsv: the fields of a record, in order.
inline constexpr char kResultColumns[] =
    "index\trun\tsource\toutcome\tleak\tmutation\tkinds\tdamage\tverdict\twrong\tlost\trewrite";

/// \p s with its tabs and line ends made blanks: they would break a record.
[[nodiscard]] inline std::string oneField(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

namespace protocol_detail {

inline constexpr char kRecordTag[] = "R";
inline constexpr char kDoneTag[] = "D";
inline constexpr char kInside[] = "inside stored text";
inline constexpr char kOutside[] = "outside stored text";
inline constexpr char kKindGlue = '|';

/// The fields of a record line, its tag first.
enum Field : std::size_t {
  kTag,
  kIndex,
  kRun,
  kSource,
  kOutcome,
  kLeak,
  kMutation,
  kKinds,
  kDamage,
  kVerdict,
  kWrong,
  kLost,
  kRewrite,
  kFieldCount
};

/// The tab-separated fields of a line, empty ones included.
inline std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == '\t') f.emplace_back();
    else f.back() += c;
  }
  return f;
}

inline std::string joinedKinds(const std::vector<std::string>& kinds) {
  std::string s;
  for (const std::string& k : kinds) {
    if (!s.empty()) s += kKindGlue;
    s += oneField(k);
  }
  return s;
}

inline std::vector<std::string> splitKinds(const std::string& field) {
  std::vector<std::string> kinds;
  for (std::stringstream ks(field); std::getline(ks, kinds.emplace_back(), kKindGlue);) {
  }
  kinds.pop_back();  // the getline that failed
  return kinds;
}

}  // namespace protocol_detail

/// The record's fields in the order of kResultColumns.
[[nodiscard]] inline std::string resultRow(const RunRecord& r) {
  using namespace protocol_detail;
  std::ostringstream s;
  s << r.index << '\t' << oneField(r.run) << '\t' << oneField(r.source) << '\t' << oneField(r.outcome) << '\t'
    << oneField(r.leak) << '\t' << oneField(r.mutation) << '\t' << joinedKinds(r.kinds) << '\t'
    << (r.insideText ? (*r.insideText ? kInside : kOutside) : "") << '\t' << verdictName(r.verdict) << '\t' << r.wrong
    << '\t' << r.lost << '\t' << oneField(r.rewrite);
  return s.str();
}

/// The line a worker writes for \p r.
[[nodiscard]] inline std::string recordLine(const RunRecord& r) {
  std::string line(protocol_detail::kRecordTag);
  line.append("\t").append(resultRow(r)).append("\n");
  return line;
}

/// The line a worker writes when mutant \p index is done.
[[nodiscard]] inline std::string doneLine(std::uint64_t index) {
  std::string line(protocol_detail::kDoneTag);
  line.append("\t").append(std::to_string(index)).append("\n");
  return line;
}

/// What one line from a worker says.
struct WorkerLine {
  std::optional<RunRecord> record;
  std::optional<std::uint64_t> done;
};

/// Reads one line (without its line end); neither part set when it is not
/// a line of the protocol.
[[nodiscard]] inline WorkerLine parseWorkerLine(const std::string& line) {
  using namespace protocol_detail;
  WorkerLine out;
  const std::vector<std::string> f = fieldsOf(line);
  try {
    if (f.size() == 2 && f[kTag] == kDoneTag) {
      out.done = std::stoull(f[kIndex]);
    } else if (f.size() == kFieldCount && f[kTag] == kRecordTag) {
      RunRecord r;
      r.index = std::stoull(f[kIndex]);
      r.run = f[kRun];
      r.source = f[kSource];
      r.outcome = f[kOutcome];
      r.leak = f[kLeak];
      r.mutation = f[kMutation];
      r.kinds = splitKinds(f[kKinds]);
      if (f[kDamage] == kInside) r.insideText = true;
      else if (f[kDamage] == kOutside) r.insideText = false;
      r.verdict = verdictFrom(f[kVerdict]);
      r.wrong = std::stoull(f[kWrong]);
      r.lost = std::stoull(f[kLost]);
      r.rewrite = f[kRewrite];
      out.record = std::move(r);
    }
  } catch (const std::exception&) {
    return {};
  }
  return out;
}

}  // namespace quadloc::campaign

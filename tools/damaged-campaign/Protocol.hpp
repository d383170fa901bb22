#pragma once
/// \file Protocol.hpp
/// \brief What a worker tells the campaign about each mutant, one line per
/// record on its standard output: a record per read of the mutant, then a
/// line saying the mutant is done.  The same named fields make the columns
/// of results.tsv.

#include "Judge.hpp"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// One read of one mutant, as the worker saw it.
struct RunRecord {
  std::uint64_t index = 0;
  std::string run;       ///< which read: "tool-made lookup", "access-made table" ...
  std::string source;    ///< the source file's name
  std::string outcome;   ///< the line of the counts table
  std::string leak;      ///< a leak report's line, or empty
  std::string mutation;  ///< the recipe
  std::vector<std::string> kinds;
  bool insideText = false;  ///< the damage lies only inside stored text
  Verdict verdict = Verdict::Failure;
  std::size_t wrong = 0;  ///< names, values or rows read wrong
  std::size_t lost = 0;   ///< names or rows not read
  std::string rewrite;    ///< for a rewrite during the read: whether it came in time
};

namespace protocol_detail {

inline constexpr char kRecordTag[] = "R";
inline constexpr char kDoneTag[] = "D";
inline constexpr char kInside[] = "inside stored text";
inline constexpr char kOutside[] = "outside stored text";

/// Tabs and line ends would break a record.
inline std::string oneField(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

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
  for (const std::string& k : kinds) s += (s.empty() ? "" : "|") + oneField(k);
  return s;
}

}  // namespace protocol_detail

/// The header of results.tsv: the fields of a record, in order.
inline constexpr const char* kResultColumns =
    "index\trun\tsource\toutcome\tleak\tmutation\tkinds\tdamage\tverdict\twrong\tlost\trewrite";

/// The record's fields in the order of kResultColumns.
[[nodiscard]] inline std::string resultRow(const RunRecord& r) {
  using namespace protocol_detail;
  std::ostringstream s;
  s << r.index << '\t' << oneField(r.run) << '\t' << oneField(r.source) << '\t' << oneField(r.outcome) << '\t'
    << oneField(r.leak) << '\t' << oneField(r.mutation) << '\t' << joinedKinds(r.kinds) << '\t'
    << (r.insideText ? kInside : kOutside) << '\t' << verdictName(r.verdict) << '\t' << r.wrong << '\t' << r.lost << '\t'
    << oneField(r.rewrite);
  return s.str();
}

/// The line a worker writes for \p r.
[[nodiscard]] inline std::string recordLine(const RunRecord& r) {
  return std::string(protocol_detail::kRecordTag) + '\t' + resultRow(r) + '\n';
}

/// The line a worker writes when mutant \p index is done.
[[nodiscard]] inline std::string doneLine(std::uint64_t index) {
  return std::string(protocol_detail::kDoneTag) + '\t' + std::to_string(index) + '\n';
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
    if (f.size() == 2 && f[0] == kDoneTag) {
      out.done = std::stoull(f[1]);
    } else if (f.size() == 13 && f[0] == kRecordTag) {
      RunRecord r;
      r.index = std::stoull(f[1]);
      r.run = f[2];
      r.source = f[3];
      r.outcome = f[4];
      r.leak = f[5];
      r.mutation = f[6];
      for (std::stringstream ks(f[7]); std::getline(ks, r.kinds.emplace_back(), '|');) {
      }
      r.kinds.pop_back();  // the getline that failed
      r.insideText = f[8] == kInside;
      r.verdict = verdictFrom(f[9]);
      r.wrong = std::stoull(f[10]);
      r.lost = std::stoull(f[11]);
      r.rewrite = f[12];
      out.record = std::move(r);
    }
  } catch (const std::exception&) {
    return {};
  }
  return out;
}

}  // namespace quadloc::campaign

#include "Worker.hpp"

#include "Classify.hpp"
#include "Judge.hpp"
#include "LayerRead.hpp"
#include "Mutator.hpp"
#include "Protocol.hpp"
#include "RewriteRunner.hpp"
#include "SanitizerReport.hpp"

#include "ChildProcess.hpp"
#include "FileDescriptor.hpp"
#include "ReaderProcess.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace quadloc::campaign {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string joined(const std::vector<std::string>& v, const char* glue) {
  std::string s;
  for (const std::string& x : v) {
    if (!s.empty()) s += glue;
    s += x;
  }
  return s;
}

/// Reads every sanitizer log of one run (\p dir/\p stem.<pid>), removes them
/// and returns their text.
std::string takeLogs(const std::string& dir, const std::string& stem) {
  std::string text;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > stem.size() && name.starts_with(stem) && name[stem.size()] == '.') {
      std::vector<unsigned char> b = readFile(e.path().string());
      text.append(b.begin(), b.end());
      text += '\n';
      fs::remove(e.path(), ec);
    }
  }
  return text;
}

/// Sanitizer settings for the reader: every report into logs named after
/// the run, an abort on the first error (so the lookup sees a crash), and
/// leaks reported without changing the exit status.  libmdb has no frame
/// pointers, so leak stacks are unwound the slow, complete way.
void setReaderSanitizerOptions(const std::string& logStem) {
  const std::string log = "log_path=" + logStem;
  const std::string asan =
      "abort_on_error=1:handle_abort=1:exitcode=0:detect_leaks=1:strict_string_checks=1:"
      "detect_stack_use_after_return=1:max_allocation_size_mb=2048:fast_unwind_on_malloc=0:" +
      log;
  const std::string ubsan = "print_stacktrace=1:halt_on_error=1:abort_on_error=1:" + log;
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  ::setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
}

/// Runs the reader on \p path for three times the time limit, then stops it
/// with SIGABRT, so that its sanitizer prints where it was stuck.  A run that
/// was only slow (a loaded machine) finishes in that time instead.
/// \return false when it finished in time.
bool stopWhereStuck(const std::string& reader, const std::string& path, const std::string& table,
                    std::chrono::milliseconds limit) {
  const Fd in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const Fd out(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  Outcome<process::Child> launched =
      process::Child::launch(reader, {path, table}, process::environment(), in.get(), out.get(), out.get());
  if (!launched.ok()) return false;
  process::Child& child = launched.value();
  if (child.waitUntil(Clock::now() + 3 * limit)) return false;
  child.signal(SIGABRT);
  // Symbolizing the stack takes a moment.
  if (!child.waitUntil(Clock::now() + std::chrono::seconds(30))) (void)child.kill();
  return true;
}

struct RunResult {
  std::string line;   ///< the table line
  std::string leak;   ///< leak line, or empty
  bool keep = false;  ///< the input is worth keeping
  std::string log;    ///< the sanitizer text of a kept input
  Verdict verdict = Verdict::Failure;
  Judgement judgement;
  std::string rewrite;  ///< for a rewrite: whether it came in time
};

/// One kind of read of a mutant.
struct Run {
  const char* name;  ///< its column in the counts table
  enum class What { Lookup, WholeQuads, WholeRows } what;
  std::string table;
};

class Worker {
 public:
  Worker(const Options& o, std::vector<Source> sources) : o_(o), sources_(std::move(sources)), engine_(engineFor(o)) {
    work_ = fs::absolute(fs::path(o.out) / "work" / ("w" + std::to_string(o.slot))).string();
    logs_ = fs::absolute(fs::path(o.out) / "logs" / ("w" + std::to_string(o.slot))).string();
    kept_ = fs::absolute(fs::path(o.out) / "kept").string();
    for (const std::string& d : {work_, logs_, kept_}) fs::create_directories(d);
    reader_ = db::readerBesideProgram();
  }

  /// Reads mutant numbers from stdin, one a line; answers each on stdout.
  int serve() {
    // The parent has read every source already; a failure here is this
    // worker's (a loaded machine), so it reads twice before giving up.
    if (!prepareAll(sources_, engine_) && !prepareAll(sources_, engine_)) return 3;
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      const std::uint64_t index = std::stoull(line);
      one(index);
      say(doneLine(index));
      // The records of a mutant go out together with its end, so that a
      // worker lost halfway through a mutant has told nothing of it.
      std::fflush(stdout);
    }
    return 0;
  }

 private:
  static void say(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

  void one(std::uint64_t index) {
    if (const auto f = o_.faultAt.find(index); f != o_.faultAt.end()) {
      if (f->second == "crash") std::raise(SIGSEGV);
      for (;;) ::pause();
    }
    const std::size_t si = index % sources_.size();
    const Source& src = sources_[si];
    const Mutant m = mutantOf(sources_, si, o_.seed, index, o_.generation);
    const std::int32_t code = lookupCodeOf(src, o_.seed, index);
    const std::string path = work_ + "/" + std::to_string(index) + ".mdb";

    std::vector<Run> runs;
    if (src.accessMade) {
      runs.push_back({kAccessMadeLookup, Run::What::Lookup, "Quads"});
      runs.push_back({kAccessMadeTable, Run::What::WholeRows, src.ownTable});
    } else {
      runs.push_back({kToolMadeLookup, Run::What::Lookup, "Quads"});
      runs.push_back({kToolMadeTable, Run::What::WholeQuads, "Quads"});
    }
    std::vector<RunResult> results;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      writeFile(path, m.bytes);
      results.push_back(runOne(path, runs[r], src, m, code, std::to_string(index) + "-" + std::to_string(r)));
    }
    // Silent errors of a mutant that changed stored text and bytes elsewhere:
    // when the stored-text changes alone read the same, the rest made no
    // difference.
    bool inside = !m.rewrite && onlyStoredTextChanged(src.bytes, m.bytes, src.texts);
    bool replayed = false;
    const bool silent =
        std::any_of(results.begin(), results.end(), [](const RunResult& r) { return r.verdict == Verdict::Silent; });
    if (silent && !inside && !m.rewrite) {
      Mutant textOnly{storedTextChangesAlone(src.bytes, m.bytes, src.texts), m.what, m.kinds, {}, {}};
      if (textOnly.bytes != src.bytes) {
        replayed = true;
        for (std::size_t r = 0; r < runs.size() && replayed; ++r) {
          if (results[r].verdict != Verdict::Silent) continue;
          writeFile(path, textOnly.bytes);
          const RunResult again =
              runOne(path, runs[r], src, textOnly, code, std::to_string(index) + "-" + std::to_string(r) + "-text");
          replayed = again.verdict == Verdict::Silent && sameVerdict(again.judgement, results[r].judgement);
        }
        inside = replayed;
      }
    }
    bool keep = false;
    std::string keptLog;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      RunResult& res = results[r];
      if (res.verdict == Verdict::Silent) res.line = std::string(inside ? kSilentInside : kSilentOutside);
      RunRecord record;
      record.index = index;
      record.run = runs[r].name;
      record.source = src.name;
      record.outcome = res.line;
      record.leak = res.leak;
      record.mutation = m.what;
      record.kinds = m.kinds;
      record.insideText = inside;
      record.verdict = res.verdict;
      record.wrong = res.judgement.wrong;
      record.lost = res.judgement.lost;
      record.rewrite = res.rewrite;
      say(recordLine(record));
      if (res.keep) {
        keep = true;
        keptLog += "== " + std::string(runs[r].name) + ": " + res.line +
                   (res.rewrite.empty() ? "" : " (" + res.rewrite + ")") + "\n" + joined(res.judgement.diff, "\n") +
                   (res.judgement.diff.empty() ? "" : "\n") + res.log;
      }
    }
    std::error_code ec;
    if (keep)
      keepMutant(
          index, src, m,
          !inside ? "outside stored text"
          : replayed
              ? "inside stored text (it changed other bytes too, but its stored-text changes alone read the same)"
              : "inside stored text only",
          code, keptLog);
    fs::remove(path, ec);
  }

  void keepMutant(std::uint64_t index, const Source& src, const Mutant& m, const std::string& scope, std::int32_t code,
                  const std::string& runsLog) {
    const std::string stem = kept_ + "/" + std::to_string(index);
    writeFile(stem + ".mdb", m.bytes);
    if (m.rewrite) writeFile(stem + ".after.mdb", m.rewrite->after);
    std::string folders;
    if (!o_.toolMade.empty()) folders += " --tool-made " + fs::absolute(o_.toolMade).string();
    if (!o_.accessMade.empty()) folders += " --access-made " + fs::absolute(o_.accessMade).string();
    std::ofstream(stem + ".log") << "source " << src.name << " seed " << o_.seed << " index " << index << " generation "
                                 << o_.generation << "\nmutation " << m.what << "\nkinds " << joined(m.kinds, ", ")
                                 << (m.donors.empty() ? "" : "\nother sources " + joined(m.donors, ", ")) << "\ndamage "
                                 << scope << "\nlookup of code " << code
                                 << "\nmade again by: quadloc-damaged-campaign --make " << src.path << " " << index
                                 << " OUT.mdb --seed " << o_.seed << " --generation " << o_.generation << folders
                                 << "\n"
                                 << runsLog;
  }

  /// The sources a successful read of \p m may equal: the source, and the
  /// other sources it was spliced with or rewritten into.
  std::vector<const Source*> versionsOf(const Source& src, const Mutant& m) const {
    std::vector<std::string> names{src.name};
    for (const std::string& n : m.rewrite ? m.rewrite->versions : m.donors)
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    std::vector<const Source*> out;
    for (const std::string& n : names)
      for (const Source& s : sources_)
        if (s.name == n) out.push_back(&s);
    return out;
  }

  Judgement judge(const Run& run, const LayerRead& got, std::int32_t code,
                  const std::vector<const Source*>& versions) const {
    static const QuadsSnapshot noQuads;
    std::vector<Judgement> each;
    for (const Source* v : versions) {
      const QuadsSnapshot& q = v->quads ? *v->quads : noQuads;
      if (run.what == Run::What::Lookup) each.push_back(judgeLookup(q, code, got.names, got.seekFound));
      else if (run.what == Run::What::WholeQuads) each.push_back(judgeQuads(q, got.quads));
      else if (v->accessMade && v->ownTable == run.table)
        each.push_back(judgeRows(v->rows, projected(got.rows, v->rows.columns)));
    }
    return each.empty() ? Judgement{} : closest(each);
  }

  /// \p rows with only the columns \p columns (read as "no such column"
  /// where \p rows has none of that name).
  static RowsSnapshot projected(const RowsSnapshot& rows, const std::vector<std::string>& columns) {
    RowsSnapshot out;
    out.columns = columns;
    for (const auto& r : rows.rows) {
      std::vector<Cell> row;
      for (const std::string& c : columns) {
        const auto it = std::find(rows.columns.begin(), rows.columns.end(), c);
        row.push_back(it == rows.columns.end() ? Cell{Cell::Kind::NoSuchColumn, 0, {}}
                                               : r[static_cast<std::size_t>(it - rows.columns.begin())]);
      }
      out.rows.push_back(std::move(row));
    }
    return out;
  }

  LayerRead read(const std::string& path, const Run& run, std::int32_t code,
                 const std::vector<const Source*>& versions) const {
    if (run.what == Run::What::Lookup) return lookupOne(code, path, engine_);
    if (run.what == Run::What::WholeQuads) return readQuads(path, engine_);
    // The columns of every version this read may be judged against.
    std::vector<std::string> columns;
    for (const Source* v : versions)
      for (const std::string& c : v->rows.columns)
        if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    return readRows(path, run.table, columns, engine_);
  }

  /// One read of \p m; a silent one gets its table line once the damage's
  /// scope is known.
  RunResult runOne(const std::string& path, const Run& run, const Source& src, const Mutant& m, std::int32_t code,
                   const std::string& stem) {
    const std::string logStem = logs_ + "/" + stem;
    if (kSanitized) setReaderSanitizerOptions(logStem);
    const std::vector<const Source*> versions = versionsOf(src, m);
    RunResult res;
    LayerRead got;
    if (m.rewrite) {
      RewriteDuringRead rewrite(path, *m.rewrite);
      got = read(path, run, code, versions);
      rewrite.finish();
      res.rewrite = !rewrite.problem().empty() ? rewrite.problem()
                    : rewrite.appliedInTime()  ? "rewritten during the read"
                                               : "the read ended before the rewrite";
    } else {
      got = read(path, run, code, versions);
    }
    const std::string logText = kSanitized ? takeLogs(logs_, stem) : std::string();
    const Report report = parseReport(logText);
    if (report.leak) {
      res.leak = std::string("leak (") + ownerName(report.leakOwner) + "): " + report.leakSignature;
      if (report.leakOwner != Owner::Libmdb) {
        res.keep = true;
        res.log = logText;
      }
    }
    res.verdict = Verdict::CrashOrHang;
    if (report.error) {
      res.line = crashLine(report);
      res.keep = true;
      res.log = logText;
    } else if (got.end == ReadEnd::Crashed) {
      res.line = std::string(kCrashNoReport) + got.failure;
      res.keep = true;
    } else if (got.end == ReadEnd::TimedOut) {
      res.keep = true;
      if (kSanitized) {
        // Read again as it was before any rewrite, to see where it is stuck.
        writeFile(path, m.bytes);
        const std::string again = stem + "-stuck";
        setReaderSanitizerOptions(logs_ + "/" + again);
        const bool stuck = stopWhereStuck(reader_, path, run.table, engine_.limits.timeLimit);
        const std::string stuckLog = takeLogs(logs_, again);
        const Report where = parseReport(stuckLog);
        res.line = hangLine(stuck ? &where : nullptr, true);
        res.log = stuckLog;
      } else {
        res.line = hangLine(nullptr, false);
      }
    } else if (got.end == ReadEnd::Rows) {
      res.judgement = judge(run, got, code, versions);
      if (res.judgement.silent()) {
        res.verdict = Verdict::Silent;
        res.keep = true;
      } else {
        res.verdict = Verdict::AsOriginal;
        res.line = std::string(kRowsRead);
      }
    } else {
      // The lookup in an Access-made file finds no table "Quads", as in
      // the original: the expected answer.
      res.verdict =
          run.what == Run::What::Lookup && got.tableMissing && !src.quads ? Verdict::AsOriginal : Verdict::Failure;
      res.line = std::string(kFailurePrefix) + got.failure;
    }
    res.line = oneField(res.line);
    res.leak = oneField(res.leak);
    return res;
  }

  Options o_;
  std::vector<Source> sources_;
  db::EngineSettings engine_;
  std::string work_, logs_, kept_, reader_;
};

}  // namespace

int serveAsWorker(const Options& o, std::vector<Source> sources) { return Worker(o, std::move(sources)).serve(); }

}  // namespace quadloc::campaign

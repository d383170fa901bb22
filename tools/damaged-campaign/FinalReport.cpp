/*
 * Turns a finished campaign's tally into one text and an exit status. The text is built whole in a
 * string stream, first the totals, then a line per source, the summary and the verdicts, so that
 * the console and summary.txt get the same words. The status starts at 0 and each refusal sets it
 * to 1.
 */
#include "FinalReport.hpp"

#include "SanitizerReport.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace quadloc::campaign {

int finalReport(const Options& o, const std::vector<Source>& sources, const Tally& tally, double seconds,
                std::size_t jobs) {
  namespace fs = std::filesystem;
  // Mutants per source, counted by their lookups.
  auto mutantsOf = [&](const Source& s) -> std::uint64_t {
    // A source without an entry counts as 0 and still gets its line in the report.
    const auto it = tally.perSource.find(s.name);
    return it == tally.perSource.end() ? 0 : it->second;
  };
  std::ostringstream t;
  std::uint64_t toolMade = 0, accessMade = 0;
  // The conditional picks which counter to add to: an access-made source with 40 mutants and a
  // tool-made one with 60 give 40 and 60, reported as 100.
  for (const Source& s : sources) (s.accessMade ? accessMade : toolMade) += mutantsOf(s);
  char head[320];
  std::snprintf(head, sizeof head,
                "%llu mutants (seed %llu, generation %u, from %llu) of %zu sources in %.0f s with %zu jobs%s\n",
                static_cast<unsigned long long>(toolMade + accessMade), static_cast<unsigned long long>(o.seed),
                o.generation, static_cast<unsigned long long>(o.first), sources.size(), seconds, jobs,
                kSanitized ? ", reader under AddressSanitizer+UBSan" : ", no sanitizer (crashes not attributed)");
  t << head;
  for (const Source& s : sources)
    t << "  " << (s.accessMade ? "access-made " : "tool-made   ") << s.name << ": " << mutantsOf(s) << "\n";
  bool ourFault = false;
  // Must come before the checks below, which test ourFault.
  t << summaryText(tally, ourFault);
  t << "\nresults: " << (fs::path(o.out) / "results.tsv").string()
    << "; crashing, hanging and silently misread inputs: " << (fs::path(o.out) / "kept").string() << "\n";
  int status = 0;
  if (o.check != Check::None && ourFault) {
    t << "FAILED: a fault of our own code or of the windows' side was found\n";
    status = 1;
  }
  // Independent of the test above, so one report can carry two FAILED lines.
  if (o.check == Check::All && tally.silentOutside() > 0) {
    t << "FAILED: " << tally.silentOutside() << " silent errors (names, values or rows) outside stored text\n";
    status = 1;
  }
  if (o.check == Check::Names && tally.silentNamesOutside() > 0) {
    t << "FAILED: " << tally.silentNamesOutside() << " silent errors of names outside stored text\n";
    status = 1;
  }
  std::cout << t.str();
  std::ofstream(fs::path(o.out) / "summary.txt") << t.str();
  return status;
}

}  // namespace quadloc::campaign

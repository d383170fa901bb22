// quadsdb: builds a quadrangle database (a Jet4 .mdb file with the table
// "Quads" and its index "Code") from a CSV list of codes and names.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "corner_check.hpp"
#include "file_output.hpp"
#include "jet_writer.hpp"
#include "quads_csv.hpp"

#ifndef QUADSDB_VERSION
#error "QUADSDB_VERSION must be defined by the build"
#endif

namespace {

// Starts each diagnostic and the final success message, so the output can be told apart when
// quadsdb runs inside a script.
constexpr const char* kProgram = "quadsdb";
// Enough to see what is wrong without flooding the terminal.
constexpr std::size_t kMaxProblemsShown = 50;

void printUsage(std::ostream& os) {
  os << "Usage: quadsdb [--force] CSV-FILE MDB-FILE\n"
        "Build a quadrangle database: a new Jet4 (.mdb) file with the table \"Quads\"\n"
        "(fields \"Code\", Long Integer, and \"Quadrangle\", Text (255)) and the index\n"
        "\"Code\" on \"Code\", holding the records of CSV-FILE.\n"
        "\n"
        "CSV-FILE starts with a header line; each further line holds a quad's code and\n"
        "name (more columns are ignored). A code is a whole number from -2147483648 to\n"
        "2147483647, or empty for no code; names are UTF-8, at most 255 characters.\n"
        "Use - to read the CSV from standard input.\n"
        "\n"
        "When the header names a column usgs_cell_id (after the code and the name;\n"
        "any case), the table gets a third field \"UsgsCellId\", Text (8), holding each\n"
        "quad's USGS cell id such as 42080-B1: at most 8 characters, empty for none.\n"
        "Without that column the table has the two fields only.\n"
        "\n"
        "When the header names columns se_lat and se_lon_west (a quad's south-east\n"
        "corner, decimal degrees north and west), each record's corner is checked\n"
        "against the corner of the quad its code names; a line whose corner is not\n"
        "the code's is warned of on standard error, and the list is still written.\n"
        "So is a cell id written as USGS writes one (41077-H1) that is not the id of\n"
        "the quad the code names.\n"
        "\n"
        "If any record is bad, every bad line is listed and no file is written.\n"
        "\n"
        "Options:\n"
        "  -f, --force    replace MDB-FILE if it exists\n"
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the version and exit\n"
        "\n"
        "Exit status: 0 written, 1 bad input or a file error, 2 wrong usage.\n";
}

// Returns the exit status as well as printing, so main can write "return usageError(...)"; 2 stays
// apart from the 1 used for bad input and file errors.
int usageError(const std::string& msg) {
  std::cerr << kProgram << ": " << msg << "\n"
            << "Try 'quadsdb --help' for more information.\n";
  return 2;
}

// On false, error holds a bare message without program name or line end, which main adds, and text
// must not be used. Empty input is no failure here: it gives an empty text, which readQuadsCsv
// then reports as a missing header.
bool readAll(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
    if (std::cin.bad()) {
      error = "cannot read standard input";
      return false;
    }
    return true;
  }
  // Binary mode hands the parser the bytes as they are; text mode on Windows would translate CRLF
  // and could stop at a Ctrl-Z byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

// The creation date stamped into the file: now, or SOURCE_DATE_EPOCH when
// set, so that the same CSV can give the same bytes.
double creationDate() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SOURCE_DATE_EPOCH"); env && *env) {
    char* end = nullptr;
    const long long secs = std::strtoll(env, &end, 10);
    // The number must reach the end of the string: "1700000000" is used, while "1700000000x"
    // leaves end on the x and falls through to the clock.
    if (end && *end == '\0') return quadloc::jet::jetDateFromUnixSeconds(secs);
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return quadloc::jet::jetDateFromUnixSeconds(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

// Runs in stages: arguments, existing target, reading, parsing, warnings, building in memory,
// writing. Each failing stage returns at once, and the target is only written in the last one, so
// a failure before it leaves an existing database as it was.
int main(int argc, char** argv) {
  bool force = false;
  std::vector<std::string> files;
  // Set by the first "--"; from then on each argument is a file name, so "quadsdb -- -list.csv
  // out.mdb" can read a file whose name starts with a dash.
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!endOfOptions && arg == "--") {
      endOfOptions = true;
    } else if (!endOfOptions && (arg == "-h" || arg == "--help")) {
      printUsage(std::cout);
      return 0;
    } else if (!endOfOptions && (arg == "-V" || arg == "--version")) {
      std::cout << "quadsdb " << QUADSDB_VERSION << "\n";
      return 0;
    } else if (!endOfOptions && (arg == "-f" || arg == "--force")) {
      force = true;
    } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  // Must come before the references below, which need both elements to exist; files must not grow
  // after they are bound.
  if (files.size() != 2) return usageError("expected a CSV file and an MDB file");
  const std::string& csvPath = files[0];
  const std::string& mdbPath = files[1];
  if (mdbPath == "-") return usageError("the database must be written to a file, not to standard output");

  // Refuse early, before reading a large list for nothing.
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // existing. The ec overload reports errors without throwing.
  if (!force && std::filesystem::symlink_status(mdbPath, ec).type() != std::filesystem::file_type::not_found) {
    std::cerr << kProgram << ": \"" << mdbPath << "\" already exists; use --force to replace it\n";
    return 1;
  }

  std::string text;
  std::string error;
  if (!readAll(csvPath, text, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  const quadloc::jet::QuadsCsv csv = quadloc::jet::readQuadsCsv(text);
  const std::string shownName = csvPath == "-" ? "<stdin>" : csvPath;
  // Has to be tested before rows is used: the parser carries on after a bad record and keeps the
  // good ones, so with problems present rows is only a partial list.
  if (!csv.problems.empty()) {
    for (std::size_t k = 0; k < csv.problems.size() && k < kMaxProblemsShown; ++k) {
      std::cerr << kProgram << ": " << shownName << ":" << csv.problems[k].line << ": "
                << quadloc::refusalText(csv.problems[k].refusal) << "\n";
    }
    // With 53 problems, 50 are printed, this line says 3 more, and the total below still says 53.
    if (csv.problems.size() > kMaxProblemsShown) {
      std::cerr << kProgram << ": ... and " << (csv.problems.size() - kMaxProblemsShown) << " more\n";
    }
    std::cerr << kProgram << ": " << csv.problems.size() << (csv.problems.size() == 1 ? " bad line" : " bad lines")
              << "; nothing was written\n";
    return 1;
  }

  // A stated corner or cell id that is not the code's is worth a look, not
  // a refusal: the code may be right and the other mistyped.
  std::vector<quadloc::csv::CsvProblem> warnings = quadloc::jet::checkStatedCorners(csv.corners);
  // rows and lines run in parallel: the same index is the same record, which is how a warning
  // finds its line.
  for (quadloc::csv::CsvProblem& w : quadloc::jet::checkCellIds(csv.rows, csv.lines)) warnings.push_back(std::move(w));
  // Merges the two lists by line. Being stable, the sort keeps a corner warning ahead of a cell id
  // warning on the same line: corners at 3 and 7 with a cell id at 3 come out as corner 3, cell id
  // 3, corner 7.
  std::stable_sort(warnings.begin(), warnings.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  for (std::size_t k = 0; k < warnings.size() && k < kMaxProblemsShown; ++k) {
    std::cerr << kProgram << ": " << shownName << ":" << warnings[k].line
              << ": warning: " << quadloc::refusalText(warnings[k].refusal) << "\n";
  }
  if (warnings.size() > kMaxProblemsShown) {
    std::cerr << kProgram << ": ... and " << (warnings.size() - kMaxProblemsShown) << " more warnings\n";
  }

  quadloc::jet::BuildOptions options;
  options.creationDate = creationDate();
  // Follows the header, not the contents: a usgs_cell_id column that is empty in every record
  // still asks for the field.
  options.cellIdField = csv.hasCellId;
  const quadloc::jet::BuildOutcome built = quadloc::jet::buildQuadsDatabase(csv.rows, options);
  if (!built.ok()) {
    std::cerr << kProgram << ": " << quadloc::refusalText(built.refusal()) << "; nothing was written\n";
    return 1;
  }
  // The early existence check may be out of date after the reading and building, so force is
  // passed on to the write as well.
  const quadloc::Outcome<void> written = quadloc::jet::writeFileAtomically(mdbPath, built.value().bytes, force);
  if (!written.ok()) {
    std::cerr << kProgram << ": " << quadloc::refusalText(written.refusal()) << "\n";
    return 1;
  }
  // Goes to standard output while problems and warnings go to standard error; warnings do not
  // change the status 0.
  std::cout << kProgram << ": wrote " << csv.rows.size() << (csv.rows.size() == 1 ? " record" : " records") << " to \""
            << mdbPath << "\"" << (csv.hasCellId ? ", with their USGS cell ids" : "") << "\n";
  return 0;
}

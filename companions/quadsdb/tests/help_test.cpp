// --help, the manual page and docs/database.md's section on quadsdb tell the same
// rules: the options, the exit statuses, the range of a code, the length of
// a name, standard input and what happens to a bad list.  The help is the
// program's own output; the other two are checked against it here.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.hpp"
#include "jet_writer.hpp"

namespace {

using quadloc::testing::readFile;
using quadloc::testing::runCommand;

/// The pieces one after another.  (Chains of operator+ trip a false
/// -Wrestrict of GCC 12.)
template <class... Pieces>
std::string join(const Pieces&... pieces) {
  std::string s;
  (s.append(std::string_view(pieces)), ...);
  return s;
}

/// Whitespace runs as one space, and lower case, so that line breaks and
/// the capitals of a sentence's start do not matter.
std::string normalized(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return out;
}

/// The words of a roff macro line: blank-separated, "quoted" ones whole.
std::vector<std::string> macroArguments(const std::string& rest) {
  std::vector<std::string> args;
  for (std::size_t i = 0; i < rest.size();) {
    if (rest[i] == ' ') {
      ++i;
    } else if (rest[i] == '"') {
      const std::size_t end = rest.find('"', i + 1);
      args.push_back(rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? rest.size() : end + 1;
    } else {
      const std::size_t end = rest.find(' ', i);
      args.push_back(rest.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? rest.size() : end;
    }
  }
  return args;
}

/// The manual page as the reader sees it, roughly: the font macros' words
/// (.BR and its kin join theirs without a blank), the text lines, and the
/// escapes \- and \(en as characters.  Section headings stay as ".SH NAME".
std::string manualText(const std::string& page) {
  std::string out;
  std::size_t at = 0;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line[0] == '.') {
      const std::size_t blank = line.find(' ');
      const std::string macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
      const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
      const std::vector<std::string> args = macroArguments(rest);
      std::string joined;
      const bool alternating = macro.size() == 2 && macro != "SH" && macro != "TH" && macro != "TP" && macro != "PP" &&
                               macro != "IP" && macro != "EX" && macro != "EE" && macro != "br";
      for (const std::string& a : args) {
        if (!joined.empty() && !alternating) joined.push_back(' ');
        joined.append(a);
      }
      if (macro == "SH") line = join(".SH ", joined);
      else if (macro == "B" || macro == "I" || alternating) line = joined;
      else line.clear();
    }
    for (std::size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "\\-") == 0) {
        out.push_back('-');
        i += 2;
      } else if (line.compare(i, 4, "\\(en") == 0) {
        out.push_back('-');
        i += 4;
      } else {
        out.push_back(line[i++]);
      }
    }
    out.push_back('\n');
  }
  return out;
}

/// The text of section \p name of a manual page made by manualText.
std::string section(const std::string& text, const std::string& name) {
  const std::size_t start = text.find(join(".SH ", name, "\n"));
  if (start == std::string::npos) return join("(no section ", name, ")");
  const std::size_t end = text.find(".SH ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

/// The lines of \p text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

/// The options listed in \p text as lines "<indent>-x, --name ...", as
/// "-x, --name".
std::set<std::string> optionsListed(const std::string& text, const std::string& indent) {
  std::set<std::string> found;
  for (const std::string& line : linesOf(text)) {
    if (line.compare(0, indent.size(), indent) != 0) continue;
    const std::string rest = line.substr(indent.size());
    if (rest.size() < 6 || rest[0] != '-' || rest.compare(2, 4, ", --") != 0) continue;
    found.insert(rest.substr(0, rest.find(' ', 6)));
  }
  return found;
}

/// The statuses of a sentence "<lead> 0 ..., 1 ..., 2 ...." in \p text:
/// the digit that starts each of its comma-separated parts.
std::set<std::string> statusesAfter(const std::string& text, const std::string& lead) {
  std::set<std::string> found;
  const std::size_t at = text.find(lead);
  if (at == std::string::npos) return found;
  const std::size_t end = text.find('.', at);
  std::string sentence =
      text.substr(at + lead.size(), end == std::string::npos ? std::string::npos : end - at - lead.size());
  for (std::size_t part = 0; part < sentence.size();) {
    while (part < sentence.size() && sentence[part] == ' ') ++part;
    if (part < sentence.size() && sentence[part] >= '0' && sentence[part] <= '9')
      found.insert(sentence.substr(part, 1));
    const std::size_t comma = sentence.find(',', part);
    part = comma == std::string::npos ? sentence.size() : comma + 1;
  }
  return found;
}

class QuadsdbDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto run = runCommand({QUADSDB_EXE, "--help"});
    ASSERT_EQ(run.exitCode, 0);
    help_ = run.out;
    const std::string page = readFile(QUADSDB_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << "cannot read " << QUADSDB_MAN_PAGE;
    manual_ = manualText(page);
    const std::string readme = readFile(QUADLOC_README);
    const std::size_t start = readme.find("## Building one from a spreadsheet");
    ASSERT_NE(start, std::string::npos) << "no quadsdb section in " << QUADLOC_README;
    readme_ = readme.substr(start, readme.find("\n#", start + 1) - start);
  }
  std::string help_;
  std::string manual_;
  std::string readme_;
};

TEST_F(QuadsdbDocuments, OptionsAndExitStatusesAreTheSame) {
  const std::set<std::string> helpOptions = optionsListed(help_, "  ");
  EXPECT_FALSE(helpOptions.empty()) << help_;
  EXPECT_EQ(optionsListed(section(manual_, "OPTIONS"), ""), helpOptions);

  const std::set<std::string> helpStatuses = statusesAfter(help_, "Exit status:");
  EXPECT_EQ(helpStatuses, (std::set<std::string>{"0", "1", "2"})) << help_;
  std::set<std::string> manualStatuses;
  for (const std::string& line : linesOf(section(manual_, "EXIT STATUS")))
    if (line.size() == 1 && line[0] >= '0' && line[0] <= '9') manualStatuses.insert(line);
  EXPECT_EQ(manualStatuses, helpStatuses);
  EXPECT_EQ(statusesAfter(normalized(readme_), "exits with"), helpStatuses);
}

TEST_F(QuadsdbDocuments, TellTheSameRules) {
  const std::string range = join(std::to_string(std::numeric_limits<std::int32_t>::min()), " to ",
                                 std::to_string(std::numeric_limits<std::int32_t>::max()));
  const std::string nameLength = join("at most ", std::to_string(quadloc::jet::kMaxNameUnits), " characters");
  struct Fact {
    const char* label;
    std::string help, manual, readme;  // as each says it; empty: not told there
  };
  // clang-format off
  const std::vector<Fact> facts = {
      {"command line", "usage: quadsdb [--force] csv-file mdb-file", "quadsdb [--force] csv-file mdb-file", ""},
      {"range of a code", range, range, range},
      {"empty code", "or empty for no code", "an empty field stores a record without a code", "or empty for no code"},
      {"length of a name", nameLength, nameLength, nameLength},
      // clang-format on
      {"standard input", "use - to read the csv from standard input", "use - as csv-file to read standard input",
       "use `-` for the csv to read standard input"},
      {"a bad list", "every bad line is listed and no file is written", "every bad line is listed",
       "lists every bad line with its line number"},
      {"an existing file", "replace mdb-file if it exists", "replace mdb-file if it exists", "unless given `--force`"},
      {"the cell id column", "names a column usgs_cell_id", "names a column usgs_cell_id", "one headed `usgs_cell_id`"},
      {"the cell id field", "\"usgscellid\", text (8)", "usgscellid (text (8))", "a field `usgscellid` of its own"},
      {"length of a cell id", "at most 8 characters", "at most 8 characters", "at most 8 characters"},
      {"the corner columns", "columns se_lat and se_lon_west", "se_lat, se_lon_west", "`se_lat` and `se_lon_west`"},
      {"a corner that differs", "the list is still written", "the list is still written", "the list is still written"},
      {"a cell id that differs", "not the id of the quad the code names", "not the id of the quad the code names",
       "not the id of the quad the code names"},
  };
  const std::string help = normalized(help_);
  const std::string manual = normalized(manual_);
  const std::string readme = normalized(readme_);
  for (const Fact& f : facts) {
    SCOPED_TRACE(f.label);
    EXPECT_NE(help.find(f.help), std::string::npos) << help;
    EXPECT_NE(manual.find(f.manual), std::string::npos) << manual;
    if (!f.readme.empty()) {
      EXPECT_NE(readme.find(f.readme), std::string::npos) << readme;
    }
  }
}

}  // namespace

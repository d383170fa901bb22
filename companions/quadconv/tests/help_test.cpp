// quadconv's help and its manual page are made by pandoc from one text,
// docs/quadconv.md.  These tests hold that text to the program: the core's
// input rules (the number check's message and the limit warnings, from the
// core's tables), every conversion, command and option, the datums; and the
// manual page as man shows it to the help, word for word, so a page left
// behind by the build shows here.

#include "Cli.hpp"
#include "Conversions.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quadloc;
using namespace quadloc::quadconv;
using quadconv_test::renderedManualPage;
using quadconv_test::wordsOf;

namespace {

/// The pieces one after another.  (Chains of operator+ trip a false
/// -Wrestrict of GCC 12.)
template <class... Pieces>
std::string join(const Pieces&... pieces) {
  std::string s;
  (s.append(std::string_view(pieces)), ...);
  return s;
}

std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The windows' limit warnings as the manual lists them, from the core's
/// input rules: one line each after \p indent, the quoted message padded
/// to one column, then "CONVERSIONS: FIELD above LIMIT", the conversions
/// that share a warning (same message, field and limit) named together, in
/// menu order.
std::string limitWarningTable(std::string_view indent) {
  struct Line {
    const FieldInfo* field;
    std::string conversions;
  };
  std::vector<Line> lines;
  std::size_t width = 0;
  for (const ConversionInfo& conv : conversions()) {
    for (const FieldInfo& f : conv.fields) {
      if (!f.rule.limit) continue;
      const auto same = [&f](const Line& l) {
        return l.field->rule.limitWarning == f.rule.limitWarning && l.field->name == f.name &&
               *l.field->rule.limit == *f.rule.limit;
      };
      auto it = std::find_if(lines.begin(), lines.end(), same);
      if (it == lines.end()) {
        lines.push_back({&f, std::string(conv.name)});
        width = std::max(width, f.rule.limitWarning.size() + 2);
      } else {
        it->conversions.append(", ").append(conv.name);
      }
    }
  }
  std::string t;
  for (const Line& l : lines) {
    const std::string_view message = l.field->rule.limitWarning;
    t.append(indent).append("\"").append(message).append("\"");
    t.append(width + 2 - (message.size() + 2), ' ');
    t.append(l.conversions).append(": ").append(l.field->name).append(" above ");
    t.append(numberText(*l.field->rule.limit)).append("\n");
  }
  return t;
}

/// The help without its last part, the database path of this build.
std::string helpOfTheManual() {
  const std::string help(helpText());
  return help.substr(0, help.find("\nThe installed quadrangle database that --names reads"));
}

TEST(HelpAndManualPage, ListTheCoresLimitWarnings) {
  const std::string source = readText(QUADCONV_DOC);
  ASSERT_FALSE(source.empty()) << "cannot read " << QUADCONV_DOC;
  const std::string help(helpText());
  const std::string page = wordsOf(renderedManualPage());
  ASSERT_FALSE(page.empty()) << "groff cannot render " << QUADCONV_MAN_PAGE;
  const std::string table = limitWarningTable("    ");

  // Every limit of the core's rules is in the table, with its field.
  for (const ConversionInfo& conv : conversions()) {
    for (const FieldInfo& f : conv.fields) {
      if (!f.rule.limit) continue;
      SCOPED_TRACE(join(conv.name, " ", f.name));
      const std::string line = join("\"", f.rule.limitWarning, "\"");
      const std::size_t at = table.find(line);
      ASSERT_NE(at, std::string::npos) << table;
      const std::string rest = table.substr(at, table.find('\n', at) - at);
      EXPECT_NE(rest.find(std::string(conv.name)), std::string::npos) << rest;
      EXPECT_NE(rest.find(join(": ", f.name, " above ", numberText(*f.rule.limit))), std::string::npos) << rest;
    }
  }

  // The page's code block after the sentence is the table, line for line;
  // the help shows it as it is, the manual page in the same words.
  const std::size_t said = source.find("limit warnings go\nto standard error");
  ASSERT_NE(said, std::string::npos);
  const std::size_t block = source.find("\n\n", said) + 2;
  EXPECT_EQ(source.substr(block, source.find("\n\n", block) + 1 - block), table);
  EXPECT_NE(help.find(table), std::string::npos);
  EXPECT_NE(page.find(wordsOf(table)), std::string::npos);

  for (const std::string& text : {wordsOf(help), page}) {
    EXPECT_NE(text.find(join("\"", kEnterANumber, ": \"")), std::string::npos);
    EXPECT_NE(text.find(join("\"", kEnterANumber, ": SOUTH\"")), std::string::npos);
  }
}

// Every conversion, command and option is told of in the help and the
// manual page.
TEST(HelpAndManualPage, NameEveryConversionAndOption) {
  const std::string help(helpText());
  const std::string page = renderedManualPage();
  ASSERT_FALSE(page.empty()) << "groff cannot render " << QUADCONV_MAN_PAGE;
  for (const ConversionInfo& conv : conversions()) {
    SCOPED_TRACE(conv.name);
    std::string usage(conv.name);
    for (const FieldInfo& f : conv.fields) usage.append(" ").append(f.name);
    // A definition's term: a line of its own ("TEXT..." for point's pieces).
    const bool inHelp = help.find(join("\n", usage, "\n")) != std::string::npos ||
                        help.find(join("\n", usage, "...\n")) != std::string::npos;
    const bool inPage = page.find(join("\n       ", usage, "\n")) != std::string::npos ||
                        page.find(join("\n       ", usage, "...\n")) != std::string::npos;
    EXPECT_TRUE(inHelp);
    EXPECT_TRUE(inPage);
  }
  for (const char* said : {"quad CODE, quad CELL-ID, quad --wq NUMBER", "quad --name TEXT...",
                           "grid [--sections] [--format FORMAT] [--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]",
                           "locate IN [-o OUT] [--format FORMAT] [--layer NAME] [--overwrite]"}) {
    SCOPED_TRACE(said);
    EXPECT_NE(help.find(join("\n", said, "\n")), std::string::npos);
    EXPECT_NE(page.find(join("\n       ", said, "\n")), std::string::npos);
  }
  for (const char* option : {"--csv [FILE]", "--quads FILE.mdb", "--names", "--decimal", "--delimiter D", "--bom",
                             "--columns lat=COL,lon=COL", "--map-datum NAD27|NAD83", "--point-datum NAD27|NAD83|WGS84",
                             "--format geojson|kml|gpkg|shp|fgb|gpx|csv", "-o FILE, --output FILE", "--overwrite",
                             "--help", "--version", "--sections", "--codes FIRST-LAST", "--named"}) {
    SCOPED_TRACE(option);
    // A term of the options or, for grid's, of its own list.
    const bool term = help.find(join("\n", option, "\n")) != std::string::npos ||
                      help.find(join("\n    ", option, "\n")) != std::string::npos;
    EXPECT_TRUE(term);
    EXPECT_NE(wordsOf(page).find(join(" ", option, " ")), std::string::npos);
  }
}

TEST(HelpAndManualPage, SayTheDatums) {
  const std::string help = wordsOf(helpText());
  const std::string page = wordsOf(renderedManualPage());
  ASSERT_FALSE(page.empty()) << "groff cannot render " << QUADCONV_MAN_PAGE;
  // clang-format off
  const char* const said[] = {
      "--map-datum", "--point-datum", "NAD27|NAD83|WGS84", "graticule", "NAD 1927", "NAD 1983",
      "datum_operation", "datum_accuracy_m", "us_noaa_conus.tif",
      "NAD27 to WGS 84 (4) + Inverse of NAD83 to WGS 84 (1)", "14 m", "NAD27 to NAD83 (1)", "0.15 m",
      "~/.local/share/proj", "PROJ_DATA", "not fit for survey work", "ballpark",
      // a batch's input columns named like its own
      "input_",
  };
  // clang-format on
  for (const char* what : said) {
    EXPECT_NE(help.find(what), std::string::npos) << "--help lacks " << what;
    EXPECT_NE(page.find(what), std::string::npos) << "the manual page lacks " << what;
  }
}

// The manual page as man shows it says, word for word, what the help says:
// the two are made from one text, and a page the build did not remake, or
// a format one of them loses, shows here.
TEST(HelpAndManualPage, TheManualPageSaysWhatTheHelpSays) {
  const std::string page = renderedManualPage();
  ASSERT_FALSE(page.empty()) << "groff cannot render " << QUADCONV_MAN_PAGE;
  // Without man's heading and footing lines ("QUADCONV(1)  User Commands").
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.front().find("QUADCONV(1)"), std::string::npos) << lines.front();
  std::string body;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) body.append(lines[i]).push_back('\n');
  EXPECT_EQ(wordsOf(body), wordsOf(helpOfTheManual()));
}

}  // namespace

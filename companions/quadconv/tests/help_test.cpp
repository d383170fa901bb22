// --help and the manual page say what the windows' input rules are: the
// number check's message and the limit warnings.  Both come from the
// core's tables (the help by construction, the manual page by this test),
// so a rule changed in the core cannot leave either behind.

#include "Cli.hpp"
#include "Conversions.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

using namespace quadloc;
using namespace quadloc::quadconv;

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

std::string manualPage() { return readText(QUADCONV_MAN_PAGE); }

/// The no-fill block (.nf to .fi) after \p after in \p page.
std::string noFillBlockAfter(const std::string& page, const std::string& after) {
  const std::size_t at = page.find(after);
  if (at == std::string::npos) return join("(no \"", after, "\")");
  const std::size_t start = page.find(".nf\n", at);
  const std::size_t end = page.find(".fi\n", start);
  if (start == std::string::npos || end == std::string::npos) return "(no .nf block)";
  return page.substr(start + 4, end - start - 4);
}

TEST(HelpAndManualPage, ListTheCoresLimitWarnings) {
  const std::string page = manualPage();
  ASSERT_FALSE(page.empty()) << "cannot read " << QUADCONV_MAN_PAGE;
  const std::string table = limitWarningTable("");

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

  EXPECT_EQ(noFillBlockAfter(page, "limit warnings go to standard error"), table);
  EXPECT_NE(std::string(helpText()).find(limitWarningTable("      ")), std::string::npos);

  EXPECT_NE(page.find(join("\"", kEnterANumber, "\"")), std::string::npos);
  EXPECT_NE(page.find(join(kEnterANumber, ": SOUTH")), std::string::npos);
  EXPECT_NE(std::string(helpText()).find(join("\"", kEnterANumber, ": \"")), std::string::npos);
}

std::string readme() { return readText(QUADCONV_README); }

// Every conversion has its entry in --help and the manual page, and each
// option below is told of in all three of --help, the manual page and the
// README.
TEST(HelpAndManualPage, NameEveryConversionAndOption) {
  const std::string page = manualPage();
  const std::string help(helpText());
  const std::string text = readme();
  ASSERT_FALSE(text.empty()) << "cannot read " << QUADCONV_README;
  for (const ConversionInfo& conv : conversions()) {
    SCOPED_TRACE(conv.name);
    EXPECT_NE(help.find(join("\n  ", conv.name, " ")), std::string::npos);
    EXPECT_NE(page.find(join(".B ", conv.name, " \\fI")), std::string::npos);
  }
  // The commands that are not conversions, with their own options.
  for (const char* command : {"quad", "grid"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(help.find(join("\n  ", command, " ")), std::string::npos);
    EXPECT_NE(page.find(join(".B ", command, " \\f")), std::string::npos);
    EXPECT_NE(text.find(join("quadconv ", command)), std::string::npos);
  }
  for (const char* option : {"wq", "sections", "codes", "named"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.find(join("--", option)), std::string::npos);
    EXPECT_NE(page.find(join("\\-\\-", option)), std::string::npos);
    EXPECT_NE(text.find(join("--", option)), std::string::npos);
  }
  // quad's --name, which a search for "--name" would find in "--names".
  EXPECT_NE(help.find("\n  quad --name TEXT...\n"), std::string::npos);
  EXPECT_NE(page.find(".B quad \\-\\-name \\fITEXT\\fP"), std::string::npos);
  EXPECT_NE(text.find("quadconv quad --name"), std::string::npos);
  for (const char* option : {"decimal"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.find(join("\n  --", option, " ")), std::string::npos);
    EXPECT_NE(page.find(join(".B \\-\\-", option, "\n")), std::string::npos);
    EXPECT_NE(text.find(join("--", option)), std::string::npos);
  }
}

// Every option --help lists is described in the manual page and the README
// too (the three are read by different people; none may fall behind).
TEST(HelpAndManualPage, EveryOptionIsInTheManualPageAndTheReadme) {
  const std::string help(helpText());
  const std::string page = manualPage();
  const std::string text = readme();
  ASSERT_FALSE(text.empty()) << "cannot read " << QUADCONV_README;
  const std::size_t from = help.find("\nOptions:\n");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = help.find("\n\n", from + 1);
  std::size_t options = 0;
  for (std::size_t at = help.find("\n  --", from); at < to; at = help.find("\n  --", at + 1)) {
    std::size_t end = at + 5;
    while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
    const std::string name = help.substr(at + 5, end - at - 5);
    SCOPED_TRACE(name);
    ++options;
    // The manual page may write a hyphen inside the name as "\-" too.
    std::string escaped;
    for (const char c : name) escaped.append(c == '-' ? "\\-" : std::string(1, c));
    EXPECT_TRUE(page.find(join("\\-\\-", name)) != std::string::npos ||
                page.find(join("\\-\\-", escaped)) != std::string::npos);
    if (name != "help" && name != "version") {
      EXPECT_NE(text.find(join("--", name)), std::string::npos);
    }
  }
  EXPECT_GE(options, 7u);  // the options of this text: csv, quads, delimiter, bom, columns, help, version
}

TEST(HelpAndManualPage, SayTheDatums) {
  const std::string text = readme();
  // The manual page writes a hyphen as "\-".
  std::string page = manualPage();
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
  const std::string help(helpText());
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
    EXPECT_NE(text.find(what), std::string::npos) << "the README lacks " << what;
  }
}

}  // namespace

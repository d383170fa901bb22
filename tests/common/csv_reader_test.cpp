// The shared CSV reader with quoted line breaks kept (the rule of lists whose
// names may span lines): where each record ends, what it holds, and which
// line a fault is told on, the same whether the input comes whole or a byte
// at a time.  The default rule is tested through the batch converter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvReader.hpp"

namespace {

using quadloc::RefusalCode;
using quadloc::StringSource;
using quadloc::csv::CsvReader;
using quadloc::csv::CsvRecord;
using quadloc::csv::QuotedLineBreaks;

struct Got {
  std::uint64_t line;
  RefusalCode problem;
  std::vector<std::string> fields;
  std::uint64_t openQuoteLine = 0;
  bool operator==(const Got&) const = default;
};

std::vector<Got> readAll(const std::string& text, std::size_t chunk) {
  StringSource source(text, chunk);
  CsvReader reader(source, 1 << 10, QuotedLineBreaks::Kept);
  CsvRecord r;
  std::vector<Got> out;
  while (reader.next(r) == CsvReader::Next::Record) {
    Got g{r.line, r.problem, {}, r.problem == quadloc::RefusalCode::CsvUnclosedQuote ? r.openQuoteLine : 0};
    for (std::size_t i = 0; i < r.keptCount(); ++i) g.fields.emplace_back(r.fields[i]);
    out.push_back(std::move(g));
  }
  return out;
}

struct Case {
  const char* label;
  std::string text;
  std::vector<Got> records;
};

TEST(CsvReaderKept, QuotedLineBreaksStayInTheirField) {
  using P = RefusalCode;
  const std::vector<Case> cases = {
      {"LF inside quotes", "1,\"a\nb\"\n2,c\n", {{1, P::Ok, {"1", "a\nb"}}, {3, P::Ok, {"2", "c"}}}},
      {"CR LF kept whole, lone CR kept", "\"a\r\nb\rc\",x\r\n", {{1, P::Ok, {"a\r\nb\rc", "x"}}}},
      {"a quoted field opens on a later line",
       "1,\"a\nb\",\"c\nd\",e\nz\n",
       // clang-format off
       {{1, P::Ok, {"1", "a\nb", "c\nd", "e"}}, {4, P::Ok, {"z"}}}},
      {"empty lines inside quotes are text", "\"\n\n\"\n\n", {{1, P::Ok, {"\n\n"}}, {4, P::CsvEmptyLine, {}}}},
      {"never closed: told where it opened", "x\n1,\"a\nb\",\"c\nd\n", {{1, P::Ok, {"x"}}, {2, P::CsvUnclosedQuote, {}, 3}}},
      // clang-format on
      // A fault does not end the record: a later quoted field still carries
      // its line break, so the next record starts after it.
      {"text after a closing quote, record goes on",
       "\"a\"b,\"c\nd\"\ne\n",
       {{1, P::CsvTextAfterClosingQuote, {}}, {3, P::Ok, {"e"}}}},
      {"quote in an unquoted field, record goes on",
       "a\"b,\"c\nd\"\ne\n",
       {{1, P::CsvQuoteInUnquotedField, {}}, {3, P::Ok, {"e"}}}},
      {"an open quote outweighs an earlier fault", "a\"b,\"c\n", {{1, P::CsvUnclosedQuote, {}, 1}}},
      {"skipped text after a closing quote hides its quotes",
       "\"a\"b\"c\nd\n",
       {{1, P::CsvTextAfterClosingQuote, {}}, {2, P::Ok, {"d"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(readAll(c.text, 1 << 16), c.records);
    EXPECT_EQ(readAll(c.text, 1), c.records) << "read a byte at a time";
  }
}

}  // namespace

// The reader's own checks of a Jet file's pages, rows, indexes and stored
// text on any bytes: each ends in a finding or a sound table, never reads
// outside the file, and every span it gives lies inside its page.

#include "IndexCheck.hpp"
#include "TableCheck.hpp"
#include "TextValue.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace rd = quadloc::reader;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

/// The columns of a table "Quads" as our writer makes it; any other table
/// is read as if it had them too, which is what a damaged file may claim.
const std::vector<rd::ColumnShape>& quadsColumns() {
  static const std::vector<rd::ColumnShape> columns{
      {"Code", 0x04, 0, true, 0, 0, 4},
      {"Quadrangle", 0x0A, 1, false, 0, 0, 510},
  };
  return columns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size <= 0x14) return 0;
  const rd::JetLayout layout = rd::jetLayout(data[0x14]);
  const rd::PageSource file(std::span<const unsigned char>(data, size), layout.pageSize);
  for (const std::uint32_t tdef : {2u, 5u}) {
    const quadloc::Outcome<rd::TablePages> table = rd::checkTablePages(file, layout, tdef, "table");
    if (!table.ok()) {
      check(table.refusal().code == quadloc::RefusalCode::JetBadTablePage ||
            table.refusal().code == quadloc::RefusalCode::JetBadUsageMap);
      check(!table.refusal().detail.empty());
      continue;
    }
    check(table.value().rows.size() == table.value().declaredRows);
    std::vector<std::optional<std::int32_t>> codes;
    std::vector<rd::ValueSpan> spans;
    bool sound = true;
    for (const rd::RowSlot& row : table.value().rows) {
      check(file.has(row.page) && row.start < row.end && row.end <= layout.pageSize);
      const auto page = file.page(row.page);
      if (!rd::crackRow(page, layout, row, quadsColumns(), 1, spans, "table").ok()) {
        sound = false;
        break;
      }
      for (const rd::ValueSpan& v : spans) check(!v.present || std::size_t{v.start} + v.length <= layout.pageSize);
      codes.push_back(std::nullopt);
      if (spans[0].present && spans[0].length == 4) {
        const auto b = page.subspan(spans[0].start, 4);
        codes.back() = static_cast<std::int32_t>(rd::le32(b, 0));
      }
      if (spans[1].present) {
        const auto stored = page.subspan(spans[1].start, spans[1].length);
        std::string text;
        (void)rd::jet4TextToUtf8(stored, text);
        std::vector<unsigned char> longValue;
        if (rd::readLongValue(file, layout, stored, longValue).ok()) (void)rd::jet4TextToUtf8(longValue, text);
      }
    }
    if (!sound) continue;
    // The first index page that belongs to the table, taken as its root.
    for (std::uint32_t p = 0; p < file.pageCount(); ++p) {
      const auto page = file.page(p);
      if ((page[0] == rd::kPageIndexLeaf || page[0] == rd::kPageIndexNode) && rd::le32(page, 4) == tdef) {
        const rd::IndexShape index{"Code", p, {{0x04, (p & 1) != 0}}, (p & 2) != 0};
        (void)rd::checkIndex(file, layout, tdef, index, table.value().rows, codes, "table");
        break;
      }
    }
  }
  return 0;
}

// The program's parser of the database reader's output, on arbitrary bytes:
// no crash, no read outside the buffer, memory bounded by the limits, and
// always a table, the reader's error, or "malformed".  A table it yields is
// self-consistent: every index key names a column and every value can be
// read; the notices before a table or an error are bounded and well formed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "ReaderFormat.hpp"
#include "ReaderOutput.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small limits, so the caps themselves are reached by the fuzzer.
  quadloc::db::ParseLimits limits;
  limits.maxBytes = 1 << 16;
  limits.maxValues = 1 << 12;
  const auto parsed = quadloc::db::parseReaderOutput(std::span<const unsigned char>(data, size), limits);
  using Status = quadloc::db::ParsedOutput::Status;
  // Fed in pieces, as it comes from the pipe, the same stream gives the same outcome.
  {
    quadloc::db::ReaderOutputParser pieces(limits);
    const std::size_t step = 1 + (size > 0 ? data[0] % 61 : 0);
    for (std::size_t at = 0; at < size; at += step)
      pieces.feed(std::span<const unsigned char>(data + at, std::min(step, size - at)));
    const auto whole = pieces.finish();
    check(whole.status() == parsed.status());
    check(whole.detail() == parsed.detail());
    if (whole.status() == Status::Table) check(whole.data().rowCount() == parsed.data().rowCount());
  }
  // Notices come only with a table or the reader's error, few and well formed.
  check(parsed.notices().size() <= quadloc::reader_format::kMaxNotices);
  for (const auto& notice : parsed.notices()) {
    check(parsed.status() == Status::Table || parsed.status() == Status::ReaderError);
    check(static_cast<unsigned>(notice.kind) >= 1 &&
          static_cast<unsigned>(notice.kind) <= quadloc::reader_format::kMaxNoticeKind);
    check(notice.detail.size() <= quadloc::reader_format::kMaxDetailBytes);
    check(quadloc::db::isValidUtf8(notice.detail));
  }
  switch (parsed.status()) {
    case Status::Table: {
      const quadloc::db::TableData& t = parsed.data();
      check(size <= limits.maxBytes);
      check(!t.columns().empty());
      check(t.rowCount() * t.columns().size() <= limits.maxValues);
      for (const auto& index : t.indexes()) {
        for (const auto& key : index.keys) check(key.column < t.columns().size());
      }
      for (std::size_t r = 0; r < t.rowCount(); ++r) {
        for (std::size_t c = 0; c < t.columns().size(); ++c) {
          const quadloc::db::ValueView v = t.value(r, c);
          if (v.kind == quadloc::db::ValueKind::Text) check(quadloc::db::isValidUtf8(v.text));
        }
      }
      break;
    }
    case Status::ReaderError: check(parsed.detail().size() <= quadloc::reader_format::kMaxDetailBytes); break;
    case Status::Malformed:
    case Status::TooLarge: check(!parsed.detail().empty()); break;
    default: check(false);
  }
  return 0;
}

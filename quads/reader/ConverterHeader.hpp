#pragma once
/// \file ConverterHeader.hpp
/// \brief A file header of our own that leads libmdb to the text converters
/// a file needs, without libmdb reading the file.
///
/// libmdb picks its iconv converters from the header when it opens a file:
/// UCS-2LE for Jet4, for Jet3 a character set named after the code page the
/// header states (WINDOWS-1251, SHIFT-JIS ..., CP1252 when it knows none).
/// glibc loads a converter's module from disk the first time one is asked
/// for.  Once the reader is sandboxed nothing can be loaded, so libmdb is
/// first opened on this header, while files can still be opened; as long as
/// that handle stays open its converters, and the modules behind them, stay
/// loaded, and the file's own open finds them there.

#include "JetFormat.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quadloc::reader {

/// One page 0 that is all zeros but the signature, the format of \p file
/// (Jet3 when its version byte says so, Jet4 otherwise) and, masked as a
/// header's bytes are, the code page \p file states.  \p file may be any
/// bytes; what it lacks counts as zero.
[[nodiscard]] inline std::vector<unsigned char> converterHeader(std::span<const unsigned char> file) {
  namespace jf = jetformat;
  const auto byteAt = [&](std::size_t at) -> unsigned char { return at < file.size() ? file[at] : 0; };
  constexpr auto mask = jf::headerMask();
  const bool jet3 = file.size() > jf::kVersionOffset && file[jf::kVersionOffset] == jf::kVersionJet3;
  std::vector<unsigned char> page(jet3 ? jf::kJet3PageSize : jf::kJet4PageSize, 0);
  std::copy(jf::kFileStart.begin(), jf::kFileStart.end(), page.begin());
  std::copy(jf::kJetSignature.begin(), jf::kJetSignature.end(), page.begin() + jf::kSignatureOffset);
  page[jf::kVersionOffset] = jet3 ? jf::kVersionJet3 : jf::kVersionJet4;
  // Every masked byte holds zero, but the code page's two, which are the
  // file's own stored bytes (masked as they are there).
  const std::size_t masked = jet3 ? jf::kJet3MaskedBytes : jf::kJet4MaskedBytes;
  for (std::size_t k = 0; k < masked; ++k) page[jf::kMaskedOffset + k] = mask[k];
  for (std::size_t k = 0; k < 2; ++k) page[jf::kCodePageOffset + k] = byteAt(jf::kCodePageOffset + k);
  return page;
}

}  // namespace quadloc::reader

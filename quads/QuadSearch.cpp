#include "QuadSearch.hpp"

#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace quadloc {

namespace {

// ICU's functions, from its library loaded on the first search: a program
// that never searches by name (quadconv's conversions, the windows) never
// maps ICU and its data, nor pays for relocating them at every start.
// ICU's headers rename each function with the version (u_isalnum is
// u_isalnum_72), so the name looked up is the one the header gives.
#define QUADLOC_ICU_FUNCTIONS(X) \
  X(u_strFromUTF8WithSub)        \
  X(unorm2_getNFDInstance)       \
  X(unorm2_normalize)            \
  X(u_strFoldCase)               \
  X(u_charType)                  \
  X(u_isalnum)
#define QUADLOC_ICU_TEXT(x) #x
#define QUADLOC_ICU_NAME(x) QUADLOC_ICU_TEXT(x)
#define QUADLOC_ICU_SONAME "libicuuc.so." QUADLOC_ICU_NAME(U_ICU_VERSION_MAJOR_NUM)

struct Icu {
#define QUADLOC_ICU_POINTER(name) decltype(&::name) name = nullptr;
  QUADLOC_ICU_FUNCTIONS(QUADLOC_ICU_POINTER)
#undef QUADLOC_ICU_POINTER
  std::string why;  ///< empty when loaded
};

Icu loadIcu() {
  Icu icu;
  // The library the build was made against: its functions have the types
  // of the headers compiled here.
  void* handle = dlopen(QUADLOC_ICU_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    icu.why.assign("ICU's library " QUADLOC_ICU_SONAME " could not be loaded");
    if (e) icu.why.append(": ").append(e);
    return icu;
  }
#define QUADLOC_ICU_LOOKUP(name)                                                                    \
  icu.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, QUADLOC_ICU_NAME(name)));            \
  if (!icu.name) {                                                                                  \
    icu.why.assign("ICU's library " QUADLOC_ICU_SONAME " has no function " QUADLOC_ICU_NAME(name)); \
    return icu;                                                                                     \
  }
  QUADLOC_ICU_FUNCTIONS(QUADLOC_ICU_LOOKUP)
#undef QUADLOC_ICU_LOOKUP
  return icu;
}

/// ICU, loaded once and kept for the process's life; safe from several
/// threads.  Its functions are null when it could not be loaded.
const Icu& icu() {
  static const Icu loaded = loadIcu();
  return loaded;
}

using Word = std::u32string;

// USGS's abbreviations in quad names, folded, with the word each stands for.
constexpr std::array<std::pair<std::u32string_view, std::u32string_view>, 8> kAbbreviations = {{
    {U"mt", U"mount"},
    {U"mtn", U"mountain"},
    {U"smt", U"summit"},
    {U"st", U"saint"},
    {U"ft", U"fort"},
    {U"cr", U"creek"},
    {U"pt", U"point"},
    {U"is", U"island"},
}};

// Dropped inside a word rather than splitting it: "Woman's", "Mt.".
bool isDropped(UChar32 c) {
  return c == U'\'' || c == U'.' || c == 0x2019 /* right single quotation mark */ ||
         c == 0x02BC /* modifier letter apostrophe */;
}

// UTF-8 to UTF-16, each bad byte a U+FFFD (which then separates words).
std::u16string utf16Of(std::string_view text) {
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  int32_t substitutions = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu().u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                             text.data(), static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Decomposed and case-folded (full folding: "\u00df" becomes "ss").
std::u16string foldedOf(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = icu().unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return {};
  const auto run = [&](auto&& fill) {
    std::u16string out(text.size() * 3 + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      status = U_ZERO_ERROR;
      const int32_t n = fill(out, status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n) + 1, u'\0');
        continue;
      }
      if (U_FAILURE(status)) return std::u16string{};
      out.resize(static_cast<std::size_t>(n));
      return out;
    }
    return std::u16string{};
  };
  const std::u16string decomposed = run([&](std::u16string& out, UErrorCode& st) {
    return icu().unorm2_normalize(nfd, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                  reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &st);
  });
  return run([&](std::u16string& out, UErrorCode& st) {
    return icu().u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                               reinterpret_cast<const UChar*>(decomposed.data()),
                               static_cast<int32_t>(decomposed.size()), U_FOLD_CASE_DEFAULT, &st);
  });
}

std::vector<Word> wordsOf(std::string_view text) {
  if (!icu().why.empty()) return {};
  const std::u16string folded = foldedOf(utf16Of(text));
  std::vector<Word> words;
  Word current;
  const auto finish = [&] {
    if (current.empty()) return;
    for (const auto& [abbreviation, word] : kAbbreviations) {
      if (current == abbreviation) {
        current = word;
        break;
      }
    }
    words.push_back(std::move(current));
    current.clear();
  };
  const auto* units = reinterpret_cast<const UChar*>(folded.data());
  const auto length = static_cast<int32_t>(folded.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U16_NEXT(units, i, length, c);
    if (icu().u_charType(c) == U_NON_SPACING_MARK || isDropped(c)) continue;
    if (icu().u_isalnum(c)) {
      current.push_back(static_cast<char32_t>(c));
    } else {
      finish();
    }
  }
  finish();
  return words;
}

std::string utf8Of(const Word& w) {
  std::string out;
  for (const char32_t c : w) {
    char bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(bytes, n, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    if (!error) out.append(bytes, static_cast<std::size_t>(n));
  }
  return out;
}

Word joined(const std::vector<Word>& words) {
  Word key;
  for (const Word& w : words) key += w;
  return key;
}

// Edits from a to b, counting a swap of two neighbours as one (optimal
// string alignment); anything above \p limit is reported as limit + 1.
int editsBetween(const Word& a, const Word& b, int limit) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > static_cast<std::size_t>(limit)) return limit + 1;
  std::vector<int> before(m + 1), previous(m + 1), row(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = static_cast<int>(i);
    int best = row[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
      row[j] = d;
      best = std::min(best, d);
    }
    if (best > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], limit + 1);
}

// The edits of a near match of \p asked to \p name, or -1 for none.
int nearEdits(const std::vector<Word>& asked, const std::vector<Word>& name) {
  if (asked.size() != name.size()) return -1;
  int total = 0;
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const int limit = std::min(kMaxEditsPerWord, static_cast<int>(asked[k].size()) - 1);
    if (limit < 0) return -1;
    const int d = editsBetween(asked[k], name[k], limit);
    if (d > limit) return -1;
    total += d;
  }
  return total;
}

}  // namespace

bool nameFoldingAvailable(std::string& why) {
  if (icu().why.empty()) return true;
  why = icu().why;
  return false;
}

std::vector<std::string> searchWords(std::string_view text) {
  std::vector<std::string> out;
  for (const Word& w : wordsOf(text)) out.push_back(utf8Of(w));
  return out;
}

std::vector<QuadMatch> findQuadsByName(std::string_view query, std::span<const NamedQuad> quads) {
  const std::vector<Word> asked = wordsOf(query);
  std::vector<QuadMatch> found;
  if (asked.empty()) return found;
  const Word askedKey = joined(asked);
  for (const NamedQuad& q : quads) {
    const std::vector<Word> words = wordsOf(q.name);
    const Word key = joined(words);
    if (key.empty()) continue;
    if (key == askedKey) {
      found.push_back({q.code, std::string(q.name), NameMatch::Exact, 0});
    } else if (key.starts_with(askedKey)) {
      found.push_back({q.code, std::string(q.name), NameMatch::Prefix, 0});
    } else if (const int edits = nearEdits(asked, words); edits > 0) {
      found.push_back({q.code, std::string(q.name), NameMatch::Near, edits});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const QuadMatch& a, const QuadMatch& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.edits != b.edits) return a.edits < b.edits;
    return a.code < b.code;
  });
  return found;
}

}  // namespace quadloc

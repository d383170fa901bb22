#include "PointText.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

#include "MapGrid.hpp"
#include "Numbers.hpp"

namespace quadloc {

namespace {

enum class TokenKind { Number, Mark, Colon, Letter, Comma, Label };

// Which part of an angle a mark closes: 0 degrees, 1 minutes, 2 seconds.
using Slot = int;

struct Token {
  TokenKind kind = TokenKind::Number;
  std::size_t begin = 0;  ///< bytes of the text, sign included
  std::size_t end = 0;
  std::size_t digits = 0;  ///< Number: where its digits start (after a sign)
  bool negative = false;   ///< Number
  bool decimal = false;    ///< Number: has a point
  bool gapBefore = false;  ///< blanks stand before it
  Slot slot = 0;           ///< Mark
  char letter = 0;         ///< Letter: N, S, E or W
  bool word = false;       ///< Letter: written as a word (North), which needs a number beside it
  bool latitude = false;   ///< Label: names the latitude
  bool copyAll = false;    ///< Label: "Latitude:" or "Longitude:", as Copy All writes them
};

struct Component {
  std::size_t begin = 0;  ///< the digits, without the sign
  std::size_t end = 0;
  bool decimal = false;
  bool marked = false;
  Slot mark = 0;
};

struct Angle {
  std::size_t begin = 0;  ///< what was read for this angle, letters included
  std::size_t end = 0;
  char prefix = 0;
  char suffix = 0;
  char label = 0;  ///< 'A' labelled a latitude, 'O' a longitude
  bool copyAll = false;
  bool negative = false;
  bool colons = false;
  int count = 0;
  Component parts[3];

  [[nodiscard]] bool started() const { return prefix != 0 || label != 0 || negative || count > 0; }
  [[nodiscard]] char letter() const { return prefix != 0 ? prefix : suffix; }
  void extend(const Token& t) {
    if (!started()) begin = t.begin;
    end = t.end;
  }
};

// A quoted piece of the text, for the messages.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  out.append(text);
  out.push_back('"');
  return out;
}

// What a refusal found, after its code's words ("Not a point: ").
std::string sentence(std::string_view piece, std::string_view tail) {
  std::string out = quoted(piece);
  out.append(tail);
  return out;
}

Outcome<PointFields> refused(std::string detail, RefusalCode why = RefusalCode::NotAPoint) {
  return Outcome<PointFields>::refused(why, std::move(detail));
}

bool isAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The UTF-8 spellings of blanks and marks that copied text carries.
struct Spelling {
  std::string_view bytes;
  bool blank;
  Slot slot;
};
// clang-format off
constexpr Spelling kSpellings[] = {
    {"\xC2\xA0", true, 0},       // no-break space
    {"\xE2\x80\x89", true, 0},   // thin space
    {"\xE2\x80\xAF", true, 0},   // narrow no-break space
    {"\xC2\xB0", false, 0},      // degree sign
    {"\xC2\xBA", false, 0},      // masculine ordinal, often typed for the degree sign
    {"\xCB\x9A", false, 0},      // ring above
    {"\xE2\x80\xB2\xE2\x80\xB2", false, 2},  // two primes
    {"\xE2\x80\x99\xE2\x80\x99", false, 2},  // two right single quotes
    {"''", false, 2},
    {"\xE2\x80\xB2", false, 1},  // prime
    {"\xE2\x80\x99", false, 1},  // right single quote
    {"\xC2\xB4", false, 1},      // acute accent
    {"'", false, 1},
    {"\xE2\x80\xB3", false, 2},  // double prime
    {"\xE2\x80\x9D", false, 2},  // right double quote
    {"\"", false, 2},
};
// clang-format on

bool startsNumber(std::string_view text, std::size_t i) {
  return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
}

// The word around byte \p at, for naming what could not be read.
std::string_view wordAt(std::string_view text, std::size_t at) {
  std::size_t b = at;
  while (b > 0 && !isAsciiBlank(text[b - 1]) && text[b - 1] != ',') --b;
  std::size_t e = at;
  while (e < text.size() && !isAsciiBlank(text[e]) && text[e] != ',') ++e;
  return text.substr(b, e - b);
}

struct Tokens {
  std::vector<Token> list;
  std::string error;
};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char lowerCase(char c) { return isAsciiLetter(c) ? static_cast<char>(c | 0x20) : c; }

// Equal but for the case of ASCII letters.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

// The words read whole: the hemispheres spelt out, and the labels.
struct Word {
  std::string_view word;
  char letter;    ///< a hemisphere's letter, or 0 for a label
  bool latitude;  ///< a label's angle
};
// clang-format off
constexpr Word kWords[] = {
    {"north", 'N', false}, {"south", 'S', false}, {"east", 'E', false}, {"west", 'W', false},
    {"lat", 0, true}, {"latitude", 0, true},
    {"lon", 0, false}, {"long", 0, false}, {"lng", 0, false}, {"longitude", 0, false},
};
// clang-format on

const Word* wordOf(std::string_view run) {
  for (const Word& w : kWords) {
    if (sameWord(run, w.word)) return &w;
  }
  return nullptr;
}

// \p text (what is read) and \p shown (what messages quote) have the same
// length; they differ only where decimal commas were read as points.
Tokens tokenize(std::string_view text, std::string_view shown) {
  Tokens out;
  bool gap = false;
  std::size_t i = 0;
  const auto unreadable = [&](std::size_t at) {
    out.error = sentence(wordAt(shown, at), " is not a number, a degree, minute or second mark, or N, S, E or W.");
  };
  while (i < text.size()) {
    const char c = text[i];
    if (isAsciiBlank(c)) {
      gap = true;
      ++i;
      continue;
    }
    Token t;
    t.begin = i;
    t.gapBefore = gap;
    gap = false;
    // A sign belongs to the number right after it; U+2212 is the typeset minus.
    std::size_t signLength = 0;
    if (c == '-' || c == '+') signLength = 1;
    if (text.substr(i, 3) == "\xE2\x88\x92") signLength = 3;
    if (startsNumber(text, i + signLength)) {
      t.kind = TokenKind::Number;
      t.negative = signLength != 0 && c != '+';
      t.digits = i + signLength;
      std::size_t j = t.digits;
      int points = 0;
      bool anyDigit = false;
      for (; j < text.size() && startsNumber(text, j); ++j) {
        if (text[j] == '.') {
          ++points;
        } else {
          anyDigit = true;
        }
      }
      if (points > 1 || !anyDigit) {
        unreadable(i);
        return out;
      }
      t.decimal = points == 1;
      t.end = j;
      out.list.push_back(t);
      i = j;
      continue;
    }
    if (isAsciiLetter(c)) {
      std::size_t j = i;
      while (j < text.size() && isAsciiLetter(text[j])) ++j;
      if (const Word* w = wordOf(text.substr(i, j - i)); w != nullptr) {
        t.end = j;
        if (w->letter != 0) {
          t.kind = TokenKind::Letter;
          t.letter = w->letter;
          t.word = true;
        } else {
          t.kind = TokenKind::Label;
          t.latitude = w->latitude;
          // The line Copy All writes: "Latitude: ..." and "Longitude: ...".
          const std::string_view spelt = text.substr(i, j - i);
          t.copyAll = (spelt == "Latitude" || spelt == "Longitude") && j < text.size() && text[j] == ':';
          std::size_t k = j;
          while (k < text.size() && isAsciiBlank(text[k])) ++k;
          if (k < text.size() && (text[k] == ':' || text[k] == '=')) t.end = k + 1;
        }
        out.list.push_back(t);
        i = t.end;
        continue;
      }
    }
    t.end = i + 1;
    const bool afterAngle =
        !out.list.empty() && (out.list.back().kind == TokenKind::Number || out.list.back().kind == TokenKind::Mark ||
                              out.list.back().kind == TokenKind::Letter);
    if (c == ',' || c == ';' || (c == '/' && afterAngle)) {
      t.kind = TokenKind::Comma;
    } else if (c == ':') {
      t.kind = TokenKind::Colon;
    } else if (c == 'd' || c == 'D') {
      t.kind = TokenKind::Mark;
      t.slot = 0;
    } else if (c == 'm' || c == 'M') {
      t.kind = TokenKind::Mark;
      t.slot = 1;
    } else if ((c == 's' || c == 'S') && !t.gapBefore && out.list.size() >= 2 &&
               out.list.back().kind == TokenKind::Number && out.list[out.list.size() - 2].kind == TokenKind::Mark &&
               out.list[out.list.size() - 2].slot == 1) {
      // "40s" after "52m" is seconds; an S anywhere else is south.
      t.kind = TokenKind::Mark;
      t.slot = 2;
    } else if (c == 'N' || c == 'n' || c == 'S' || c == 's' || c == 'E' || c == 'e' || c == 'W' || c == 'w') {
      t.kind = TokenKind::Letter;
      t.letter = static_cast<char>(c & ~0x20);
    } else {
      bool known = false;
      for (const Spelling& s : kSpellings) {
        if (text.substr(i, s.bytes.size()) != s.bytes) continue;
        known = true;
        if (s.blank) {
          gap = true;
        } else {
          t.kind = TokenKind::Mark;
          t.slot = s.slot;
          t.end = i + s.bytes.size();
          out.list.push_back(t);
        }
        i += s.bytes.size();
        break;
      }
      if (!known) {
        unreadable(i);
        return out;
      }
      continue;
    }
    out.list.push_back(t);
    ++i;
  }
  // A hemisphere spelt out stands beside its angle's numbers; "north" alone
  // is a word like any other.
  for (std::size_t k = 0; k < out.list.size(); ++k) {
    const Token& t = out.list[k];
    if (t.kind != TokenKind::Letter || !t.word) continue;
    const bool numberBefore =
        k > 0 && (out.list[k - 1].kind == TokenKind::Number || out.list[k - 1].kind == TokenKind::Mark);
    const bool numberAfter = k + 1 < out.list.size() && out.list[k + 1].kind == TokenKind::Number;
    if (!numberBefore && !numberAfter) {
      unreadable(t.begin);
      return out;
    }
  }
  return out;
}

struct Angles {
  std::vector<Angle> list;
  std::string error;
};

// Groups the tokens into angles.  A letter before the first number means
// letters lead their angles, else they follow them.  A new angle starts at
// a sign, at a degree mark, after seconds, after a number with decimals,
// after three numbers, and at a number not joined by a colon to an angle
// written with colons.  Bare numbers alone split evenly.
Angles group(std::string_view text, const std::vector<Token>& tokens) {
  Angles out;
  const auto first =
      std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != TokenKind::Label; });
  const bool lettersLead = first != tokens.end() && first->kind == TokenKind::Letter;
  int numbers = 0;
  bool bareNumbers = true;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::Number) {
      ++numbers;
    } else {
      bareNumbers = false;
    }
  }
  if (bareNumbers && numbers >= 3 && numbers % 2 != 0) {
    std::string message;
    message.append("the ");
    message.append(numberText(static_cast<double>(numbers)));
    message.append(" numbers of ");
    message.append(quoted(text));
    message.append(" do not split into a latitude and a longitude.");
    out.error = std::move(message);
    return out;
  }
  const int forcedSplit = bareNumbers ? numbers / 2 : -1;

  Angle cur;
  bool comma = false;
  const auto closeAngle = [&]() -> bool {
    if (!cur.started()) return true;
    if (cur.count == 0) {
      out.error = sentence(text.substr(cur.begin, cur.end - cur.begin), " stands before no number.");
      return false;
    }
    if (out.list.size() == 2) {
      out.error = sentence(text.substr(cur.begin, cur.end - cur.begin),
                           " is a third angle; a point has a latitude and a longitude.");
      return false;
    }
    out.list.push_back(cur);
    cur = Angle{};
    return true;
  };
  const auto outOfOrder = [&](const Token& t) {
    out.error = sentence(wordAt(text, t.begin), " is not read as degrees, minutes and seconds in order.");
  };

  int seen = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const Token* previous = k > 0 ? &tokens[k - 1] : nullptr;
    const Token* next = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    switch (t.kind) {
      case TokenKind::Letter:
        if (cur.count > 0 && !lettersLead) {
          cur.extend(t);
          cur.suffix = t.letter;
          if (!closeAngle()) return out;
          break;
        }
        if (cur.count > 0 && !closeAngle()) return out;
        if (cur.prefix != 0) {
          out.error = sentence(text.substr(cur.begin, t.end - cur.begin), " has two letters in a row.");
          return out;
        }
        cur.extend(t);
        cur.prefix = t.letter;
        break;
      case TokenKind::Number: {
        const bool marked = next != nullptr && next->kind == TokenKind::Mark;
        if (cur.count > 0) {
          const Component& last = cur.parts[cur.count - 1];
          const bool startsNew = cur.count == 3 || last.decimal || (last.marked && last.mark == 2) || t.negative ||
                                 (marked && next->slot == 0) ||
                                 (cur.colons && (previous == nullptr || previous->kind != TokenKind::Colon)) ||
                                 seen == forcedSplit;
          if (startsNew && !closeAngle()) return out;
        }
        if (marked && next->slot != cur.count) {
          outOfOrder(t);
          return out;
        }
        cur.extend(t);
        if (t.negative) cur.negative = true;
        cur.parts[cur.count] = Component{t.digits, t.end, t.decimal, marked, marked ? next->slot : 0};
        ++cur.count;
        ++seen;
        break;
      }
      case TokenKind::Mark:
        if (previous == nullptr || previous->kind != TokenKind::Number) {
          outOfOrder(t);
          return out;
        }
        cur.extend(t);
        break;
      case TokenKind::Colon:
        if (previous == nullptr || previous->kind != TokenKind::Number || previous->decimal || next == nullptr ||
            next->kind != TokenKind::Number || next->negative || cur.count == 3) {
          outOfOrder(t);
          return out;
        }
        cur.colons = true;
        cur.extend(t);
        break;
      case TokenKind::Label:
        // A label leads its angle, whatever the letters do.
        if (!closeAngle()) return out;
        cur.extend(t);
        cur.label = t.latitude ? 'A' : 'O';
        cur.copyAll = t.copyAll;
        break;
      case TokenKind::Comma:
        if (!closeAngle()) return out;
        if (comma || out.list.size() != 1) {
          out.error = sentence(text, " needs one comma between a latitude and a longitude, or none.");
          return out;
        }
        comma = true;
        break;
    }
  }
  closeAngle();
  return out;
}

[[nodiscard]] bool isLatitudeLetter(char c) { return c == 'N' || c == 'S'; }

// One point written plainly: \p read is what its numbers are read from,
// \p shown (of the same length) what the messages quote.
Outcome<PointFields> readSpelling(std::string_view read, std::string_view shown) {
  Tokens tokens = tokenize(read, shown);
  if (!tokens.error.empty()) return refused(std::move(tokens.error));
  Angles angles = group(shown, tokens.list);
  if (!angles.error.empty()) return refused(std::move(angles.error));
  if (angles.list.size() < 2) {
    if (angles.list.empty()) return refused(sentence(shown, " holds no number."));
    return refused(sentence(shown, " is one angle only; a point has a latitude and a longitude."));
  }

  const auto spelling = [&](const Angle& a) { return shown.substr(a.begin, a.end - a.begin); };
  const Angle* latitude = nullptr;
  const Angle* longitude = nullptr;
  for (std::size_t k = 0; k < 2; ++k) {
    const Angle& a = angles.list[k];
    if (a.letter() != 0 && a.negative) {
      return refused(sentence(spelling(a), " has both a minus sign and a hemisphere letter."));
    }
    if (a.letter() != 0 && a.label != 0 && isLatitudeLetter(a.letter()) != (a.label == 'A')) {
      return refused(sentence(spelling(a), a.label == 'A' ? " is labelled a latitude but has a longitude's letter."
                                                          : " is labelled a longitude but has a latitude's letter."));
    }
    const bool isLatitude = a.letter() != 0 ? isLatitudeLetter(a.letter()) : a.label != 0 ? a.label == 'A' : k == 0;
    const Angle*& slot = isLatitude ? latitude : longitude;
    if (slot != nullptr) {
      std::string message;
      message.append(quoted(spelling(*slot)));
      message.append(" and ");
      message.append(quoted(spelling(a)));
      message.append(isLatitude ? " are both latitudes." : " are both longitudes.");
      return refused(std::move(message));
    }
    slot = &a;
  }

  if (latitude->negative || latitude->letter() == 'S') {
    return refused(sentence(spelling(*latitude), " is a south latitude; only north latitudes convert."),
                   RefusalCode::PointNotConverted);
  }
  if (longitude->letter() == 'E') {
    return refused(sentence(spelling(*longitude), " is an east longitude; only west longitudes convert."),
                   RefusalCode::PointNotConverted);
  }
  // The windows write longitudes west-positive, so their own Copy All line
  // means west without a W.
  const bool copyAllLine = latitude->copyAll && latitude->label == 'A' && longitude->copyAll &&
                           longitude->label == 'O' && !latitude->negative && latitude->letter() == 0;
  if (!longitude->negative && longitude->letter() == 0 && !copyAllLine) {
    return refused(sentence(spelling(*longitude),
                            " has neither W nor a minus sign, so it is an east longitude; only west longitudes "
                            "convert."),
                   RefusalCode::PointNotConverted);
  }

  PointFields out;
  const Angle* const both[2] = {latitude, longitude};
  constexpr double kMaxDegrees[2] = {90, 180};
  constexpr std::string_view kTooLarge[2] = {" is more than 90 degrees.", " is more than 180 degrees."};
  constexpr std::string_view kSixty[3] = {"", " has minutes of 60 or more.", " has seconds of 60 or more."};
  for (int a = 0; a < 2; ++a) {
    const Angle& angle = *both[a];
    double value[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
      std::string& field = out.fieldTexts[static_cast<std::size_t>(a * 3 + p)];
      if (p >= angle.count) {
        field.assign(1, '0');  // not a "0" literal: GCC 12 warns falsely on it here
        continue;
      }
      const Component& c = angle.parts[p];
      field.assign(read.substr(c.begin, c.end - c.begin));
      const std::optional<double> v = numberValue(field);
      if (!v) return refused(sentence(spelling(angle), kTooLarge[a]));
      value[p] = *v;
      if (p > 0 && *v >= 60) return refused(sentence(spelling(angle), kSixty[p]));
    }
    const double degrees = Dms{value[0], value[1], value[2]}.decimalDegrees();
    if (degrees > kMaxDegrees[a]) return refused(sentence(spelling(angle), kTooLarge[a]));
    (a == 0 ? out.latitude : out.longitude) = degrees;
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isAsciiBlank(text[b])) ++b;
  while (e > b && isAsciiBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal commas: no decimal point anywhere, and every comma between two digits.
bool mayHaveDecimalCommas(std::string_view text) {
  if (text.find('.') != std::string_view::npos) return false;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ',') continue;
    if (i == 0 || i + 1 == text.size() || !isDigit(text[i - 1]) || !isDigit(text[i + 1])) return false;
    any = true;
  }
  return any;
}

// One point in plain text, perhaps in parentheses or brackets.
Outcome<PointFields> readPlain(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return refused("the text is empty.");
  if (text.size() >= 2 &&
      ((text.front() == '(' && text.back() == ')') || (text.front() == '[' && text.back() == ']'))) {
    const std::string_view inner = trimmed(text.substr(1, text.size() - 2));
    if (!inner.empty()) text = inner;
  }
  Outcome<PointFields> commasBetween = readSpelling(text, text);
  if (commasBetween.ok() || !mayHaveDecimalCommas(text)) return commasBetween;
  // "41,8779 -77,0806": the commas are decimal marks.  The reading with
  // commas between the angles comes first, so that a comma that can be
  // either ("41 52 40,77 4 50W") keeps its old meaning.
  std::string points(text);
  std::replace(points.begin(), points.end(), ',', '.');
  Outcome<PointFields> decimalCommas = readSpelling(points, text);
  return decimalCommas.code() == RefusalCode::NotAPoint ? commasBetween : decimalCommas;
}

bool startsWithWord(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && sameWord(text.substr(0, start.size()), start);
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// A part of an address with its %XX escapes undone, and '+' a blank.
std::string decoded(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '%' && i + 2 < part.size() && hexValue(part[i + 1]) >= 0 && hexValue(part[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2])));
      i += 2;
    } else {
      out.push_back(part[i] == '+' ? ' ' : part[i]);
    }
  }
  return out;
}

// The first two comma-separated pieces of \p part: a geo URI's and a map
// path's latitude and longitude, without the altitude or zoom after them.
std::string_view firstTwo(std::string_view part) {
  const std::size_t first = part.find(',');
  if (first == std::string_view::npos) return part;
  const std::size_t second = part.find(',', first + 1);
  return second == std::string_view::npos ? part : part.substr(0, second);
}

// The value of each parameter of \p query named one of \p names, in the
// order of the names.
std::vector<std::string> parameters(std::string_view query, std::initializer_list<std::string_view> names) {
  std::vector<std::string> found;
  for (std::string_view name : names) {
    std::size_t at = 0;
    while (at <= query.size()) {
      std::size_t end = query.find('&', at);
      if (end == std::string_view::npos) end = query.size();
      const std::string_view pair = query.substr(at, end - at);
      const std::size_t equals = pair.find('=');
      if (equals != std::string_view::npos && sameWord(pair.substr(0, equals), name)) {
        std::string value = decoded(pair.substr(equals + 1));
        // A geo URI's q may end in the place's name in parentheses.
        if (const std::size_t open = value.find('('); open != std::string::npos && open > 0 && value.back() == ')') {
          value.erase(open);
        }
        found.push_back(std::move(value));
      }
      at = end + 1;
    }
  }
  return found;
}

// The candidates of an address, read in turn: the first that reads as a
// point is the answer; else the first one's refusal.
Outcome<PointFields> readCandidates(std::string_view address, const std::vector<std::string>& candidates,
                                    std::string_view kind) {
  for (const std::string& candidate : candidates) {
    Outcome<PointFields> out = readPlain(candidate);
    if (out.ok()) return out;
  }
  if (!candidates.empty()) return readPlain(candidates.front());
  return refused(sentence(address, kind));
}

// A geo URI (RFC 5870) or a web map's address, or nothing.
std::optional<Outcome<PointFields>> readAddress(std::string_view text) {
  const bool geo = startsWithWord(text, "geo:");
  const bool web = text.find("://") != std::string_view::npos || startsWithWord(text, "www.");
  if ((!geo && !web) || std::any_of(text.begin(), text.end(), isAsciiBlank)) return std::nullopt;
  const std::string_view fragmentless = text.substr(0, text.find('#'));
  const std::size_t question = fragmentless.find('?');
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : fragmentless.substr(question + 1);
  const std::string_view path = fragmentless.substr(0, question);
  std::vector<std::string> candidates = parameters(query, {"q", "query", "ll", "center"});
  if (geo) {
    // geo:LAT,LON[,ALT][;crs=...;u=...]; a q parameter names the point when the path is 0,0.
    const std::string_view coordinates = path.substr(4, path.substr(4).find(';'));
    candidates.push_back(decoded(firstTwo(coordinates)));
    return readCandidates(text, candidates, " is a geo address that holds no point.");
  }
  // A map's view: ".../@41.8779,-77.0806,15z/...".
  if (const std::size_t at = path.find('@'); at != std::string_view::npos) {
    std::string_view view = path.substr(at + 1);
    view = view.substr(0, view.find('/'));
    candidates.push_back(decoded(firstTwo(view)));
  }
  return readCandidates(text, candidates, " is a web address that holds no point.");
}

}  // namespace

Outcome<PointFields> readPointText(std::string_view text) {
  text = trimmed(text);
  if (std::optional<Outcome<PointFields>> address = readAddress(text)) return std::move(*address);
  return readPlain(text);
}

}  // namespace quadloc

#include "PointText.hpp"

#include <cstddef>
#include <optional>
#include <vector>

#include "MapGrid.hpp"
#include "Numbers.hpp"

namespace quadloc {

namespace {

enum class TokenKind { Number, Mark, Colon, Letter, Comma };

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
  bool negative = false;
  bool colons = false;
  int count = 0;
  Component parts[3];

  [[nodiscard]] bool started() const { return prefix != 0 || negative || count > 0; }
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

std::string sentence(std::string_view head, std::string_view piece, std::string_view tail) {
  std::string out(head);
  out.append(quoted(piece));
  out.append(tail);
  return out;
}

PointTextOutcome refused(std::string message) {
  PointTextOutcome out;
  out.message = std::move(message);
  return out;
}

constexpr std::string_view kNotAPoint = "Not a point: ";
constexpr std::string_view kNotConverted = "Not converted: ";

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

Tokens tokenize(std::string_view text) {
  Tokens out;
  bool gap = false;
  std::size_t i = 0;
  const auto unreadable = [&](std::size_t at) {
    out.error =
        sentence(kNotAPoint, wordAt(text, at), " is not a number, a degree, minute or second mark, or N, S, E or W.");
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
    t.end = i + 1;
    if (c == ',' || c == ';') {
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
  const bool lettersLead = !tokens.empty() && tokens.front().kind == TokenKind::Letter;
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
    std::string message(kNotAPoint);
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
      out.error = sentence(kNotAPoint, text.substr(cur.begin, cur.end - cur.begin), " stands before no number.");
      return false;
    }
    if (out.list.size() == 2) {
      out.error = sentence(kNotAPoint, text.substr(cur.begin, cur.end - cur.begin),
                           " is a third angle; a point has a latitude and a longitude.");
      return false;
    }
    out.list.push_back(cur);
    cur = Angle{};
    return true;
  };
  const auto outOfOrder = [&](const Token& t) {
    out.error = sentence(kNotAPoint, wordAt(text, t.begin), " is not read as degrees, minutes and seconds in order.");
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
          out.error = sentence(kNotAPoint, text.substr(cur.begin, t.end - cur.begin), " has two letters in a row.");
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
      case TokenKind::Comma:
        if (!closeAngle()) return out;
        if (comma || out.list.size() != 1) {
          out.error = sentence(kNotAPoint, text, " needs one comma between a latitude and a longitude, or none.");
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

}  // namespace

PointTextOutcome readPointText(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isAsciiBlank(text[b])) ++b;
  while (e > b && isAsciiBlank(text[e - 1])) --e;
  text = text.substr(b, e - b);
  if (text.empty()) return refused(std::string(kNotAPoint).append("the text is empty."));

  Tokens tokens = tokenize(text);
  if (!tokens.error.empty()) return refused(std::move(tokens.error));
  Angles angles = group(text, tokens.list);
  if (!angles.error.empty()) return refused(std::move(angles.error));
  if (angles.list.size() < 2) {
    if (angles.list.empty()) return refused(sentence(kNotAPoint, text, " holds no number."));
    return refused(sentence(kNotAPoint, text, " is one angle only; a point has a latitude and a longitude."));
  }

  const auto spelling = [&](const Angle& a) { return text.substr(a.begin, a.end - a.begin); };
  const Angle* latitude = nullptr;
  const Angle* longitude = nullptr;
  for (std::size_t k = 0; k < 2; ++k) {
    const Angle& a = angles.list[k];
    if (a.letter() != 0 && a.negative) {
      return refused(sentence(kNotAPoint, spelling(a), " has both a minus sign and a hemisphere letter."));
    }
    const bool isLatitude = a.letter() != 0 ? isLatitudeLetter(a.letter()) : k == 0;
    const Angle*& slot = isLatitude ? latitude : longitude;
    if (slot != nullptr) {
      std::string message(kNotAPoint);
      message.append(quoted(spelling(*slot)));
      message.append(" and ");
      message.append(quoted(spelling(a)));
      message.append(isLatitude ? " are both latitudes." : " are both longitudes.");
      return refused(std::move(message));
    }
    slot = &a;
  }

  if (latitude->negative || latitude->letter() == 'S') {
    return refused(sentence(kNotConverted, spelling(*latitude), " is a south latitude; only north latitudes convert."));
  }
  if (longitude->letter() == 'E') {
    return refused(
        sentence(kNotConverted, spelling(*longitude), " is an east longitude; only west longitudes convert."));
  }
  if (!longitude->negative && longitude->letter() == 0) {
    return refused(sentence(kNotConverted, spelling(*longitude),
                            " has neither W nor a minus sign, so it is an east longitude; only west longitudes "
                            "convert."));
  }

  PointTextOutcome out;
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
      field.assign(text.substr(c.begin, c.end - c.begin));
      const std::optional<double> v = numberValue(field);
      if (!v) return refused(sentence(kNotAPoint, spelling(angle), kTooLarge[a]));
      value[p] = *v;
      if (p > 0 && *v >= 60) return refused(sentence(kNotAPoint, spelling(angle), kSixty[p]));
    }
    const double degrees = Dms{value[0], value[1], value[2]}.decimalDegrees();
    if (degrees > kMaxDegrees[a]) return refused(sentence(kNotAPoint, spelling(angle), kTooLarge[a]));
    (a == 0 ? out.latitude : out.longitude) = degrees;
  }
  out.accepted = true;
  return out;
}

}  // namespace quadloc

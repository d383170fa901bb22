#include "SheetSvg.hpp"

#include <charconv>
#include <cmath>
#include <variant>

#include "Utf8.hpp"

namespace quadloc::sheet {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

/// Whether XML 1.0 can carry \p c at all, even as a character reference.
bool xmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

/// \p v to a thousandth, without trailing zeros: "612", "170.048", "-3.5".
/// std::to_chars ignores the locale, so a German desktop gets the same file.
void appendNumber(std::string& out, double v) {
  // Below a thousandth it would print as "-0".
  if (std::fabs(v) < 0.0005) v = 0;
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
  std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
  while (s.back() == '0') s.remove_suffix(1);
  if (s.back() == '.') s.remove_suffix(1);
  out.append(s);
}

void appendColour(std::string& out, Ink ink) {
  static constexpr char kHex[] = "0123456789abcdef";
  const Rgb c = colourOf(ink);
  out.push_back('#');
  for (const std::uint8_t channel : {c.red, c.green, c.blue}) {
    out.push_back(kHex[channel >> 4]);
    out.push_back(kHex[channel & 0xF]);
  }
}

/// Writes one element at a time, attribute by attribute.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void open(std::string_view element, Part part) {
    out_.append("<").append(element).append(" class=\"").append(partName(part)).append("\"");
  }
  void attribute(std::string_view name, double value) {
    out_.append(" ").append(name).append("=\"");
    appendNumber(out_, value);
    out_.append("\"");
  }
  void attribute(std::string_view name, std::string_view value) {
    out_.append(" ").append(name).append("=\"").append(value).append("\"");
  }
  void colour(std::string_view name, Ink ink) {
    out_.append(" ").append(name).append("=\"");
    appendColour(out_, ink);
    out_.append("\"");
  }
  void points(std::string_view name, const std::vector<PagePoint>& path) {
    out_.append(" ").append(name).append("=\"");
    for (std::size_t k = 0; k < path.size(); ++k) {
      if (k > 0) out_.push_back(' ');
      appendNumber(out_, path[k].x);
      out_.push_back(',');
      appendNumber(out_, path[k].y);
    }
    out_.append("\"");
  }
  void close() { out_.append("/>\n"); }

  void item(const Area& a) {
    open("path", a.part);
    out_.append(" d=\"");
    for (std::size_t k = 0; k < a.outline.size(); ++k) {
      out_.append(k == 0 ? "M" : " L");
      appendNumber(out_, a.outline[k].x);
      out_.push_back(' ');
      appendNumber(out_, a.outline[k].y);
    }
    out_.append(" Z\"");
    colour("fill", a.ink);
    close();
  }

  void item(const Line& l) {
    // Flat caps and mitred corners are SVG's defaults, as they are the
    // drawing's; a closed line is a polygon so its first corner is mitred too.
    open(l.closed ? "polygon" : "polyline", l.part);
    points("points", l.path);
    attribute("fill", "none");
    colour("stroke", l.ink);
    attribute("stroke-width", l.width);
    if (l.dashOn > 0) {
      out_.append(" stroke-dasharray=\"");
      appendNumber(out_, l.dashOn);
      out_.push_back(' ');
      appendNumber(out_, l.dashOff);
      out_.append("\"");
    }
    close();
  }

  void item(const Circle& c) {
    open("circle", c.part);
    attribute("cx", c.centre.x);
    attribute("cy", c.centre.y);
    attribute("r", c.radius);
    if (c.fill) {
      colour("fill", *c.fill);
    } else {
      attribute("fill", "none");
    }
    if (c.strokeWidth > 0) {
      colour("stroke", c.stroke);
      attribute("stroke-width", c.strokeWidth);
    }
    close();
  }

  void item(const Text& t) {
    open("text", t.part);
    attribute("x", t.at.x);
    attribute("y", t.at.y);
    // The codes line spaces its parts with runs of blanks, which SVG would
    // otherwise fold into one.
    attribute("xml:space", "preserve");
    // One family: Qt SVG reads a list as one unknown name.  The style sheet
    // gives the others their fallbacks.
    attribute("font-family", kFontFamily);
    attribute("font-size", t.size);
    if (t.bold) attribute("font-weight", "bold");
    if (t.anchor != Anchor::Start) attribute("text-anchor", t.anchor == Anchor::Middle ? "middle" : "end");
    if (t.rotation != 0) {
      out_.append(" transform=\"rotate(");
      appendNumber(out_, t.rotation);
      out_.push_back(' ');
      appendNumber(out_, t.at.x);
      out_.push_back(' ');
      appendNumber(out_, t.at.y);
      out_.append(")\"");
    }
    colour("fill", t.ink);
    out_.append(">").append(xmlEscaped(t.text)).append("</text>\n");
  }

 private:
  std::string& out_;
};

}  // namespace

std::string xmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Sequence q = utf8::decode(text, i);
    if (q.length == 0 || !xmlCharacter(q.codePoint)) {
      out.append(kReplacement);
      i += q.length == 0 ? 1 : q.length;
      continue;
    }
    switch (q.codePoint) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      case '\'': out.append("&apos;"); break;
      default: out.append(text.substr(i, q.length)); break;
    }
    i += q.length;
  }
  return out;
}

std::string sheetSvg(const SheetDrawing& drawing) {
  std::string out;
  out.reserve(16 * 1024);
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"");
  // The page's size in inches, so a viewer or a printer shows it at its
  // scale; the view box counts in points.
  out.append(" width=\"");
  appendNumber(out, drawing.width / 72);
  out.append("in\" height=\"");
  appendNumber(out, drawing.height / 72);
  out.append("in\" viewBox=\"0 0 ");
  appendNumber(out, drawing.width);
  out.push_back(' ');
  appendNumber(out, drawing.height);
  out.append("\">\n");
  out.append("<title>").append(xmlEscaped(sheetTitle(drawing))).append("</title>\n");
  out.append("<desc>").append(xmlEscaped(sheetDescription(drawing))).append("</desc>\n");
  // Faces cut to the same widths, then any sans-serif, for a reader without
  // the family (a style sheet's rule outranks the texts' own attribute).
  out.append("<style>text { font-family: \"").append(kFontFamily).append("\", Arimo, Arial, sans-serif }</style>\n");
  Writer writer(out);
  for (const Item& item : drawing.items) {
    std::visit([&writer](const auto& i) { writer.item(i); }, item);
  }
  out.append("</svg>\n");
  return out;
}

}  // namespace quadloc::sheet

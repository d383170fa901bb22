/*
 * Writes a KML document piece by piece into an output buffer, and escapes text for XML and JSON.
 * The calls must come as begin, feature for each placemark, then end, because begin opens the
 * Document element that end closes. The first two build their markup in one shared string and pass
 * it on whole. Names, labels and property values go through the XML escape on the way, while
 * coordinates are appended directly as numbers.
 */
#include "Layers.hpp"

#include "AngleText.hpp"
#include "Escape.hpp"

#include <utility>

namespace quadloc::quadconv {

namespace {

// Longitude comes first, as KML's coordinates element requires; swapping the two would move every
// point.
void appendPosition(std::string& out, const LonLat& p, char between) {
  appendShortestDecimal(out, p.lon);
  out.push_back(between);
  appendShortestDecimal(out, p.lat);
}

class KmlWriter final : public FeatureWriter {
 public:
  explicit KmlWriter(OutputBuffer& out) : out_(out) {}

  void begin(const LayerCollection& c) override {
    // Assigning instead of appending drops the previous call's text but lets the string's memory
    // be reused from feature to feature.
    text_.assign(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>");
    appendXmlText(text_, c.name);
    text_.append("</name>\n<description>");
    appendXmlText(text_, c.description);
    text_.append("</description>\n");
    out_.put(text_);
  }

  void feature(const LayerFeature& f) override {
    const LayerGeometry& g = f.geometry;
    text_.assign("<Placemark><name>");
    appendXmlText(text_, f.label);
    text_.append("</name><ExtendedData>");
    for (const LayerProperty& p : f.properties) {
      if (p.kind == LayerProperty::Kind::Absent) continue;
      text_.append("<Data name=\"");
      appendXmlText(text_, p.name);
      text_.append("\"><value>");
      appendXmlText(text_, p.value);
      text_.append("</value></Data>");
    }
    text_.append("</ExtendedData>");
    switch (g.kind) {
      case LayerGeometry::Kind::None: break;
      case LayerGeometry::Kind::Point:
        text_.append("<Point><coordinates>");
        appendPosition(text_, g.positions[0], ',');
        text_.append("</coordinates></Point>");
        break;
      case LayerGeometry::Kind::Ring:
        text_.append("<Polygon><outerBoundaryIs><LinearRing><coordinates>");
        // A KML ring must end on the position it began with, so the four corners are written as 0,
        // 1, 2, 3, 0: k % 4 turns the fifth step back into corner 0.
        for (int k = 0; k < 5; ++k) {
          if (k > 0) text_.push_back(' ');
          appendPosition(text_, g.positions[k % 4], ',');
        }
        text_.append("</coordinates></LinearRing></outerBoundaryIs></Polygon>");
        break;
    }
    text_.append("</Placemark>\n");
    out_.put(text_);
  }

  void end() override { out_.put("</Document>\n</kml>\n"); }

 private:
  OutputBuffer& out_;
  std::string text_;
};

}  // namespace

std::unique_ptr<FeatureWriter> makeKmlWriter(OutputBuffer& out) { return std::make_unique<KmlWriter>(out); }

void appendJsonString(std::string& out, std::string_view text) {
  // After quadconv's escape the text is UTF-8 with no control character;
  // only the quote and the backslash need JSON's escapes.
  const std::string escaped = escape(text);
  for (const char c : escaped) {
    // The backslashes that escape itself wrote are doubled here too: a byte FF becomes \xFF, then
    // \\xFF, which a JSON reader turns back into \xFF.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
}

void appendXmlText(std::string& out, std::string_view text) {
  const std::string escaped = escape(text);
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      case '\'': out.append("&apos;"); break;
      default:
        // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters.
        if (c == '\xEF' && i + 2 < escaped.size() && escaped[i + 1] == '\xBF' &&
            (escaped[i + 2] == '\xBE' || escaped[i + 2] == '\xBF')) {
          out.append(escaped[i + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF");
          // With the loop's own increment this passes all three bytes of the character.
          i += 2;
        } else {
          out.push_back(c);
        }
    }
  }
}

}  // namespace quadloc::quadconv

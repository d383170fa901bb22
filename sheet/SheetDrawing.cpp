#include "SheetDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "CellId.hpp"
#include "GridExtent.hpp"
#include "Numbers.hpp"

namespace quadloc::sheet {

namespace {

// ---- the page's layout, in points --------------------------------------
// The map's top edge: below the title block (name, codes) and the north
// corners' labels.
constexpr double kMapTop = 112;
// Font sizes.
constexpr double kTitleSize = 16;
constexpr double kCodesSize = 10;
constexpr double kLabelSize = 8;
constexpr double kSectionNumberSize = 28;
constexpr double kDimensionTextSize = 8;
// Line widths.
constexpr double kNeatlineWidth = 1.5;
constexpr double kSectionLineWidth = 0.6;
constexpr double kPickedOutlineWidth = 1.4;
constexpr double kDimensionWidth = 0.8;
constexpr double kExtensionWidth = 0.5;
// A dimension line runs this far outside the section's edge, and its
// extension lines this much past it.
constexpr double kDimensionOffset = 10;
constexpr double kExtensionOvershoot = 2.5;
constexpr double kArrowLength = 5;
constexpr double kArrowHalfWidth = 1.6;
// The baseline of a text sits this far from the line it is written on.
constexpr double kTextGap = 2.5;
// Liberation Sans: capital height and the widest average advance of the
// texts here (digits are 0.556 em), used only to keep a text off its
// neighbours, never to place it exactly.
constexpr double kCapHeight = 0.73;
constexpr double kAverageAdvance = 0.6;
constexpr double kCornerMarkRadius = 4;
constexpr double kPointRadius = 3.5;
constexpr double kPointHaloRadius = 5.2;
// The scale bar: 10,000 feet in five parts.
constexpr double kScaleBarFeet = 10000;
constexpr int kScaleBarParts = 5;
constexpr double kScaleBarHeight = 4;

// Just inside a section's far edge, in degrees: under a thousandth of a foot
// on the ground, yet well past the gaps (under 1e-10) between the exact
// edges and the literals the conversion tests them with.
constexpr double kInside = 1e-9;

double estimatedLength(const std::string& text, double size) {
  // Code points, not bytes: ° ′ ″ take two or three bytes each.
  const auto continuation =
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
  return static_cast<double>(text.size() - static_cast<std::size_t>(continuation)) * kAverageAdvance * size;
}

/// Where the point lies in its section, in words: "14171 ft south and
/// 10591 ft west of its north-east corner".
std::string placeWords(const LatLongOffsets& at) {
  return numberText(*at.feetSouth) + " ft south and " + numberText(at.feetWest) + " ft west of its north-east corner";
}

std::string twoDigits(long long n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 1, '0');
  return s;
}

/// Builds the items in painting order.
class Layout {
 public:
  explicit Layout(SheetDrawing& d) : d_(d) {}

  PagePoint onMap(double feetEast, double feetSouth) const {
    return {d_.mapOrigin.x + feetEast / d_.feetPerPoint, d_.mapOrigin.y + feetSouth / d_.feetPerPoint};
  }
  /// The north-west and south-east corners of section \p number.
  std::pair<PagePoint, PagePoint> section(int number) const {
    const int row = (number - 1) / 3;
    const int col = (number - 1) % 3;
    return {onMap(col * d_.sectionFeetWest, row * d_.sectionFeetSouth),
            onMap((col + 1) * d_.sectionFeetWest, (row + 1) * d_.sectionFeetSouth)};
  }

  void area(Part part, Ink ink, std::vector<PagePoint> outline) {
    d_.items.emplace_back(Area{part, ink, std::move(outline)});
  }
  void line(Part part, Ink ink, double width, std::vector<PagePoint> path, bool closed = false, double dashOn = 0,
            double dashOff = 0) {
    d_.items.emplace_back(Line{part, ink, width, std::move(path), closed, dashOn, dashOff});
  }
  void text(Part part, Ink ink, std::string s, PagePoint at, double size, Anchor anchor, double rotation = 0,
            bool bold = false) {
    d_.items.emplace_back(Text{part, ink, std::move(s), at, size, anchor, rotation, bold});
  }
  void circle(Part part, PagePoint centre, double radius, std::optional<Ink> fill, Ink stroke = Ink::Black,
              double strokeWidth = 0) {
    d_.items.emplace_back(Circle{part, centre, radius, fill, stroke, strokeWidth});
  }
  static std::vector<PagePoint> box(PagePoint a, PagePoint b) {
    return {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
  }

  void map();
  void pickedSection(int number);
  void cornerLabels();
  void titleBlock();
  void northArrow();
  void scaleBarAndDatum();
  void dimensions(const SheetPoint& p);

  double mapBottom() const { return onMap(0, 3 * d_.sectionFeetSouth).y; }
  double mapRight() const { return onMap(3 * d_.sectionFeetWest, 0).x; }

 private:
  /// A dimension line from the corner's side \p from to the point's \p to, with
  /// an arrowhead at each end when it is long enough to hold both.
  void dimensionLine(Part part, PagePoint from, PagePoint to);

  SheetDrawing& d_;
};

void Layout::map() {
  const PagePoint nw = d_.mapOrigin;
  const PagePoint se = onMap(3 * d_.sectionFeetWest, 3 * d_.sectionFeetSouth);
  for (int k = 1; k <= 2; ++k) {
    const double x = onMap(k * d_.sectionFeetWest, 0).x;
    const double y = onMap(0, k * d_.sectionFeetSouth).y;
    line(Part::SectionLine, Ink::SectionLine, kSectionLineWidth, {{x, nw.y}, {x, se.y}});
    line(Part::SectionLine, Ink::SectionLine, kSectionLineWidth, {{nw.x, y}, {se.x, y}});
  }
  line(Part::Neatline, Ink::Black, kNeatlineWidth, box(nw, se), true);
}

void Layout::pickedSection(int number) {
  const auto [nw, se] = section(number);
  area(Part::PickedSection, Ink::Picked, box(nw, se));
}

void Layout::cornerLabels() {
  // Outside the neatline's corners, diagonally: no dimension line or its
  // text ever reaches there, as they stay level with the map or above it.
  const CellEdges& e = d_.quad.edges;
  const PagePoint nw = d_.mapOrigin;
  const double right = mapRight();
  const double bottom = mapBottom();
  struct Corner {
    double lat, lon, x, y;
    bool north, west;
  };
  const Corner corners[4] = {{e.north, e.west, nw.x, nw.y, true, true},
                             {e.north, e.east, right, nw.y, true, false},
                             {e.south, e.east, right, bottom, false, false},
                             {e.south, e.west, nw.x, bottom, false, true}};
  const double lineStep = kLabelSize * 1.25;
  for (const Corner& c : corners) {
    const double x = c.west ? c.x - 3 : c.x + 3;
    const double first = c.north ? c.y - 4 - lineStep : c.y + 4 + kLabelSize * kCapHeight;
    const Anchor anchor = c.west ? Anchor::End : Anchor::Start;
    text(Part::CornerLabel, Ink::Black, cornerText(c.lat, true), {x, first}, kLabelSize, anchor);
    text(Part::CornerLabel, Ink::Black, cornerText(c.lon, false), {x, first + lineStep}, kLabelSize, anchor);
  }
}

void Layout::titleBlock() {
  std::string codes = "ZEM map code " + std::to_string(d_.quad.zemCode) + "    WQ map number " +
                      std::to_string(d_.quad.wqNumber) + "    USGS cell id " + d_.cellId;
  const double middle = d_.width / 2;
  if (d_.captions.name.empty()) {
    text(Part::Codes, Ink::Black, std::move(codes), {middle, 52}, kCodesSize + 2, Anchor::Middle, 0, true);
  } else {
    text(Part::Title, Ink::Black, d_.captions.name, {middle, 46}, kTitleSize, Anchor::Middle, 0, true);
    text(Part::Codes, Ink::Black, std::move(codes), {middle, 66}, kCodesSize, Anchor::Middle);
  }
}

void Layout::northArrow() {
  // True north is straight up: the grid is a graticule, its sides meridians.
  const double x = d_.width - 36;
  const double tip = 30;
  const double foot = 76;
  line(Part::NorthArrow, Ink::Black, 1, {{x, tip + 6}, {x, foot}});
  area(Part::NorthArrow, Ink::Black, {{x, tip}, {x + 5, tip + 14}, {x, tip + 10}, {x - 5, tip + 14}});
  text(Part::NorthArrow, Ink::Black, "N", {x, tip - 4}, 11, Anchor::Middle, 0, true);
}

void Layout::scaleBarAndDatum() {
  const double left = d_.mapOrigin.x;
  const double top = mapBottom() + 40;
  const double part = kScaleBarFeet / kScaleBarParts / d_.feetPerPoint;
  for (int k = 0; k < kScaleBarParts; ++k) {
    const PagePoint a{left + k * part, top};
    const PagePoint b{left + (k + 1) * part, top + kScaleBarHeight};
    // Alternate parts filled, so the bar reads in any print.
    if (k % 2 == 0) area(Part::ScaleBar, Ink::Black, box(a, b));
  }
  const PagePoint end{left + kScaleBarParts * part, top + kScaleBarHeight};
  line(Part::ScaleBar, Ink::Black, 0.6, box({left, top}, end), true);
  const double labelY = top - 3;
  const double half = kScaleBarFeet / 2;
  text(Part::ScaleBar, Ink::Black, "0", {left, labelY}, kLabelSize, Anchor::Middle);
  text(Part::ScaleBar, Ink::Black, numberText(half), {left + half / d_.feetPerPoint, labelY}, kLabelSize,
       Anchor::Middle);
  text(Part::ScaleBar, Ink::Black, numberText(kScaleBarFeet), {end.x, labelY}, kLabelSize, Anchor::Middle);
  text(Part::ScaleBar, Ink::Black, "feet", {end.x + 6, top + kScaleBarHeight}, kLabelSize, Anchor::Start);
  text(Part::Datum, Ink::Black, "Map datum: " + d_.captions.datum, {mapRight(), top + kScaleBarHeight}, kCodesSize,
       Anchor::End);
}

void Layout::dimensionLine(Part part, PagePoint from, PagePoint to) {
  line(part, Ink::Dimension, kDimensionWidth, {from, to});
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (length < 2 * kArrowLength + 1) return;
  const double ux = dx / length;
  const double uy = dy / length;
  for (const auto& [tip, sign] : {std::pair{from, -1.0}, std::pair{to, 1.0}}) {
    // Back from the tip along the line, then out to either side.
    const PagePoint base{tip.x - sign * ux * kArrowLength, tip.y - sign * uy * kArrowLength};
    area(part, Ink::Dimension,
         {tip,
          {base.x - uy * kArrowHalfWidth, base.y + ux * kArrowHalfWidth},
          {base.x + uy * kArrowHalfWidth, base.y - ux * kArrowHalfWidth}});
  }
}

void Layout::dimensions(const SheetPoint& p) {
  const PagePoint c = p.corner;
  const PagePoint q = p.at;
  const double westY = c.y - kDimensionOffset;
  const double southX = c.x + kDimensionOffset;
  // Extension lines: from the corner and from the point out past each
  // dimension line, dashed where they cross the section.
  line(Part::ExtensionLine, Ink::Dimension, kExtensionWidth, {c, {c.x, westY - kExtensionOvershoot}});
  line(Part::ExtensionLine, Ink::Dimension, kExtensionWidth, {c, {southX + kExtensionOvershoot, c.y}});
  line(Part::ExtensionLine, Ink::Dimension, kExtensionWidth, {q, {q.x, westY - kExtensionOvershoot}}, false, 3, 2);
  line(Part::ExtensionLine, Ink::Dimension, kExtensionWidth, {q, {southX + kExtensionOvershoot, q.y}}, false, 3, 2);
  dimensionLine(Part::DimensionWest, {c.x, westY}, {q.x, westY});
  dimensionLine(Part::DimensionSouth, {southX, c.y}, {southX, q.y});

  // Each text centred on its line, but never reaching past the corner's
  // side of it: the corner's quad labels lie beyond.
  std::string west = numberText(p.offsets.feetWest) + " ft west";
  std::string south = numberText(*p.offsets.feetSouth) + " ft south";
  const double westHalf = estimatedLength(west, kDimensionTextSize) / 2;
  const double southHalf = estimatedLength(south, kDimensionTextSize) / 2;
  const double westX = std::min((c.x + q.x) / 2, c.x - westHalf);
  const double southY = std::max((c.y + q.y) / 2, c.y + southHalf);
  text(Part::DimensionWest, Ink::Dimension, std::move(west), {westX, westY - kTextGap}, kDimensionTextSize,
       Anchor::Middle);
  // Turned to read upward, right of its line: the capitals' height away.
  text(Part::DimensionSouth, Ink::Dimension, std::move(south),
       {southX + kTextGap + kDimensionTextSize * kCapHeight, southY}, kDimensionTextSize, Anchor::Middle, -90);
}

/// The width of a section at latitude \p latitude in feet, as
/// latLongToOffsets measures it: one more than its feet west of a point
/// just inside the west edge of section \p s, so the drawn section holds
/// every point the conversion puts in it.
Outcome<double> sectionFeetWestAt(const SheetSection& s, double latitude) {
  const Outcome<LatLongOffsets> o = latLongToOffsetsOfNumbers(latitude, 0, 0, s.edges.west - kInside, 0, 0);
  if (!o.ok()) return o.refusal();
  return o.value().feetWest + 1;
}

Outcome<SheetDrawing> drawing(const QuadSheet& quad, const SheetCaptions& captions,
                              const std::optional<LatLongOffsets>& point) {
  SheetDrawing d;
  d.quad = quad;
  d.captions = captions;
  const Outcome<std::string> id = cellIdOfZem(quad.zemCode);
  if (!id.ok()) return id.refusal();
  d.cellId = id.value();

  // Every row of the sheets, 1 to 99, has a height: the table runs to row 99.
  d.sectionFeetSouth = *QuadHeightTable::heightFor(quad.quadRow) * kFeetPerMapInch / 3;
  const SheetSection& measured = quad.sections[point ? static_cast<std::size_t>(point->section) - 1 : 4];
  const double latitude = point ? point->latitude : (measured.edges.north + measured.edges.south) / 2;
  const Outcome<double> west = sectionFeetWestAt(measured, latitude);
  if (!west.ok()) return west.refusal();
  d.sectionFeetWest = west.value();

  const double mapWidth = 3 * d.sectionFeetWest / d.feetPerPoint;
  d.mapOrigin = {(d.width - mapWidth) / 2, kMapTop};

  Layout layout(d);
  layout.area(Part::Page, Ink::Paper, Layout::box({0, 0}, {d.width, d.height}));
  const int picked = point ? static_cast<int>(point->section) : 0;
  if (picked) layout.pickedSection(picked);
  for (int k = 1; k <= 9; ++k) {
    const auto [nw, se] = layout.section(k);
    const PagePoint middle{(nw.x + se.x) / 2, (nw.y + se.y) / 2 + kSectionNumberSize * kCapHeight / 2};
    const bool isPicked = k == picked;
    layout.text(Part::SectionNumber, isPicked ? Ink::Black : Ink::SectionNumber, std::to_string(k), middle,
                kSectionNumberSize, Anchor::Middle, 0, isPicked);
  }
  layout.map();
  if (picked) {
    const auto [nw, se] = layout.section(picked);
    layout.line(Part::PickedSection, Ink::Black, kPickedOutlineWidth, Layout::box(nw, se), true);
  }
  layout.cornerLabels();
  layout.titleBlock();
  layout.northArrow();
  layout.scaleBarAndDatum();

  if (point) {
    const auto [nw, se] = layout.section(picked);
    const PagePoint corner{se.x, nw.y};
    const PagePoint at{corner.x - point->feetWest / d.feetPerPoint, corner.y + *point->feetSouth / d.feetPerPoint};
    d.point = SheetPoint{*point, corner, at};
    layout.dimensions(*d.point);
    layout.circle(Part::PointMark, at, kPointHaloRadius, Ink::Paper);
    layout.circle(Part::PointMark, at, kPointRadius, Ink::Point);
    // Over the point: the corner the feet are read from always shows, a
    // point on it inside its ring.
    layout.circle(Part::CornerMark, corner, kCornerMarkRadius, std::nullopt, Ink::Corner, 1.2);
    layout.text(Part::PointCaption, Ink::Black, "Section " + std::to_string(picked) + ": " + placeWords(*point),
                {d.width / 2, layout.mapBottom() + 76}, kCodesSize, Anchor::Middle);
  }
  return d;
}

}  // namespace

std::string cornerText(double degrees, bool latitude) {
  const long long seconds = std::llround(degrees * 3600);
  std::string s = std::to_string(seconds / 3600);
  s.append("°").append(twoDigits(seconds / 60 % 60)).append("′").append(twoDigits(seconds % 60)).append("″");
  s.append(latitude ? " N" : " W");
  return s;
}

std::string sheetTitle(const SheetDrawing& drawing) {
  if (!drawing.captions.name.empty()) return drawing.captions.name;
  return "ZEM map code " + std::to_string(drawing.quad.zemCode) + ", USGS cell id " + drawing.cellId;
}

std::string sheetDescription(const SheetDrawing& drawing) {
  std::string s = "ZEM map code " + std::to_string(drawing.quad.zemCode) + ", WQ map number " +
                  std::to_string(drawing.quad.wqNumber) + ", USGS cell id " + drawing.cellId;
  if (drawing.point) {
    s.append("; section ")
        .append(std::to_string(static_cast<int>(drawing.point->offsets.section)))
        .append(", ")
        .append(placeWords(drawing.point->offsets));
  }
  return s;
}

std::string_view partName(Part part) noexcept {
  static constexpr std::string_view kNames[] = {
      "page",         "picked-section", "section-line",    "neatline",       "section-number",
      "corner-label", "title",          "codes",           "datum",          "north-arrow",
      "scale-bar",    "extension-line", "dimension-south", "dimension-west", "corner-mark",
      "point-mark",   "point-caption",
  };
  static_assert(std::size(kNames) == static_cast<std::size_t>(Part::PointCaption) + 1, "a name for every part");
  return kNames[static_cast<std::size_t>(part)];
}

Outcome<SheetDrawing> drawQuad(const QuadSheet& quad, const SheetCaptions& captions) {
  return drawing(quad, captions, std::nullopt);
}

Outcome<SheetDrawing> drawPoint(const Dms& latitude, const Dms& longitude, const SheetCaptions& captions) {
  const Outcome<LatLongOffsets> o = latLongToOffsetsOfNumbers(latitude.degrees, latitude.minutes, latitude.seconds,
                                                              longitude.degrees, longitude.minutes, longitude.seconds);
  if (!o.ok()) return o.refusal();
  return drawPlaced(o.value(), captions);
}

Outcome<SheetDrawing> drawPlaced(const LatLongOffsets& at, const SheetCaptions& captions) {
  if (!pointInExtent(at.latitude, at.longitude)) {
    return Outcome<SheetDrawing>::refused(RefusalCode::SheetQuadOutside, "the point " + numberText(at.latitude) +
                                                                             " N " + numberText(at.longitude) + " W");
  }
  const Outcome<QuadSheet> quad = quadSheetForZem(at.zemCode);
  if (!quad.ok()) return quad.refusal();
  return drawing(quad.value(), captions, at);
}

}  // namespace quadloc::sheet

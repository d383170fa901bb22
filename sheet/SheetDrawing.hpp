#pragma once
/// \file SheetDrawing.hpp
/// \brief One quad drawn as people draw it on their paper maps: its
/// outline with the four corners in degrees, minutes and seconds, its nine
/// numbered sections, its codes, cell id, name and datum, a north arrow and
/// a scale bar in feet; with a point, the point, its section picked out and
/// the two dimension lines from the section's north-east corner with the
/// feet south and west written on them.
///
/// This is the drawing as plain data, no Qt: where every area, line,
/// circle and text goes on one page, in points (1/72 inch) from the page's
/// top-left corner, y downward (the way SVG, PDF and Qt's painter count).
/// A renderer paints the items in order and measures nothing: a text is
/// placed by its baseline point and anchor, so every renderer (Qt's painter
/// in SheetPainter.hpp, or any writer of SVG) puts it in the same place.
///
/// The map is drawn to one scale on the page, kFeetPerPoint, from the
/// feet the conversion itself measures: a section is as tall as the grid's
/// quad height table makes it (QuadHeightTable, map inches x 2000 / 3) and as
/// wide as latLongToOffsets measures it at the point's latitude (at the
/// quad's middle without a point), and the point lies exactly its feetSouth
/// and feetWest from its section's north-east corner.  So at any uniform
/// scaling of the page (a PNG at so many feet per pixel) those feet are
/// distances in the picture.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "LatLongToOffsets.hpp"
#include "MapGrid.hpp"
#include "Outcome.hpp"
#include "QuadSheet.hpp"

namespace quadloc::sheet {

/// The page: US Letter, portrait, the paper of the quads' own country.
inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;

/// Ground feet per point of the page: 1:72,000, an inch of page for 6,000
/// feet.  The tallest quad (45,550 feet) and the widest (about 39,600 feet,
/// at the grid's south edge) fit the page with room for the margins' texts.
inline constexpr double kFeetPerPoint = 6000.0 / 72;

/// The PNG's scale when none is given: the page at 96 pixels an inch, a
/// screen's, where the 8-point labels come out 11 pixels high.
inline constexpr double kScreenFeetPerPixel = kFeetPerPoint * 72 / 96;

/// The datum the grid's quads were drawn on, written when the caller gives
/// none.
inline constexpr std::string_view kDefaultDatum = "NAD 1927";

/// The family every text is set in (fonts-liberation); a renderer without
/// it falls back to any sans-serif face.
inline constexpr std::string_view kFontFamily = "Liberation Sans";

/// A place on the page, in points.
struct PagePoint {
  double x = 0;
  double y = 0;
};

/// The inks.  Each part is told apart by its shape and weight as well as
/// by its colour, so a black-and-white print reads the same.
enum class Ink : std::uint8_t {
  Paper,          ///< the page, and the halo that keeps the point clear of lines under it
  Black,          ///< the neatline, the texts, the north arrow, the scale bar
  SectionLine,    ///< the lines between sections
  SectionNumber,  ///< the sections' numbers
  Picked,         ///< the fill of the point's section
  Dimension,      ///< the dimension lines, their arrowheads and their feet
  Corner,         ///< the mark on the corner the feet are measured from
  Point,          ///< the point
  Count
};

/// One colour, 8 bits a channel.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

/// The colours, one per ink, in the order of Ink.
inline constexpr std::array<Rgb, static_cast<std::size_t>(Ink::Count)> kInks = {{
    {255, 255, 255},  // Paper
    {0, 0, 0},        // Black
    {96, 96, 96},     // SectionLine: dark enough to print, lighter than the neatline
    {150, 150, 150},  // SectionNumber: big and pale, so the lines over it stay legible
    {255, 242, 150},  // Picked: the windows' result yellow, paled; light grey in print
    {0, 70, 170},     // Dimension
    {0, 130, 60},     // Corner
    {200, 0, 0},      // Point
}};

[[nodiscard]] constexpr Rgb colourOf(Ink ink) noexcept { return kInks[static_cast<std::size_t>(ink)]; }

/// What an item is part of, for tests and for writers that name their
/// elements.
enum class Part : std::uint8_t {
  Page,            ///< the paper under everything
  PickedSection,   ///< the point's section, filled, and its heavier outline
  SectionLine,     ///< a line between sections
  Neatline,        ///< the quad's outline
  SectionNumber,   ///< one section's number, at its middle
  CornerLabel,     ///< a quad corner's latitude or longitude
  Title,           ///< the quad's name, given by the caller
  Codes,           ///< the ZEM map code, WQ map number and USGS cell id
  Datum,           ///< the map datum
  NorthArrow,      ///< the arrow and its letter
  ScaleBar,        ///< the bar, its ticks' numbers and its unit
  ExtensionLine,   ///< from the corner or the point out to a dimension line
  DimensionSouth,  ///< the feet south: line, arrowheads, text
  DimensionWest,   ///< the feet west: line, arrowheads, text
  CornerMark,      ///< the ring on the section's north-east corner
  PointMark,       ///< the point and its halo
  PointCaption,    ///< the section and both distances in words
};

/// A filled polygon, no outline.
struct Area {
  Part part = Part::Page;
  Ink ink = Ink::Paper;
  std::vector<PagePoint> outline;
};

/// A line through \p path, closed back to its start when \p closed.  Flat
/// caps, mitred corners; dashed when \p dashOn is above 0 (lengths in
/// points, starting with a dash).
struct Line {
  Part part = Part::Page;
  Ink ink = Ink::Black;
  double width = 1;
  std::vector<PagePoint> path;
  bool closed = false;
  double dashOn = 0;
  double dashOff = 0;
};

/// A circle: filled with \p fill when it has one, outlined with \p stroke
/// when \p strokeWidth is above 0.
struct Circle {
  Part part = Part::Page;
  PagePoint centre;
  double radius = 0;
  std::optional<Ink> fill;
  Ink stroke = Ink::Black;
  double strokeWidth = 0;
};

/// Where a text's anchor point lies along its baseline.
enum class Anchor : std::uint8_t { Start, Middle, End };

/// One line of text, UTF-8, in kFontFamily.  \p at is on the baseline;
/// the text runs from it as \p anchor says, turned \p rotation degrees
/// clockwise about it (-90 reads upward).  \p size is the font's em in
/// points.
struct Text {
  Part part = Part::Page;
  Ink ink = Ink::Black;
  std::string text;
  PagePoint at;
  double size = 10;
  Anchor anchor = Anchor::Start;
  double rotation = 0;
  bool bold = false;
};

using Item = std::variant<Area, Line, Circle, Text>;

/// What the caller knows that the grid does not.
struct SheetCaptions {
  /// The quad's name, from a quadrangle database; empty for none.
  std::string name;
  /// The datum of the user's map.
  std::string datum{kDefaultDatum};
};

/// A point placed on its quad: the conversion's own result.
struct SheetPoint {
  LatLongOffsets offsets;
  /// The section's north-east corner and the point on the page.
  PagePoint corner;
  PagePoint at;
};

/// The whole page.
struct SheetDrawing {
  double width = kPageWidth;
  double height = kPageHeight;
  double feetPerPoint = kFeetPerPoint;
  /// In the order they are painted, later over earlier.
  std::vector<Item> items;

  QuadSheet quad;
  std::string cellId;
  SheetCaptions captions;
  /// The quad's north-west corner on the page, and one section's size on
  /// the ground (every section of the drawing has it).
  PagePoint mapOrigin;
  double sectionFeetSouth = 0;
  double sectionFeetWest = 0;
  std::optional<SheetPoint> point;
};

/// The drawing of \p quad alone.  Refused only as latLongToOffsets refuses
/// its measuring point (never, for a sheet of the grid).
[[nodiscard]] Outcome<SheetDrawing> drawQuad(const QuadSheet& quad, const SheetCaptions& captions = {});

/// The drawing of the point \p latitude north, \p longitude west on its
/// quad, placed by latLongToOffsetsOfNumbers of the six values: the same
/// numbers the windows and quadconv give for the same texts.  Refused as
/// that conversion refuses, and with SheetQuadOutside (the detail names
/// the point) for a point outside the quads the codes name uniquely.
[[nodiscard]] Outcome<SheetDrawing> drawPoint(const Dms& latitude, const Dms& longitude,
                                              const SheetCaptions& captions = {});

/// The drawing of a point the conversion has placed already, \p at as
/// latLongToOffsets or latLongToOffsetsOfNumbers gave it (the windows keep
/// those values, or the texts they were read from): the same drawing
/// drawPoint makes of the same point.  Refused with SheetQuadOutside (the
/// detail names the point) for a point outside the quads the codes name
/// uniquely.
[[nodiscard]] Outcome<SheetDrawing> drawPlaced(const LatLongOffsets& at, const SheetCaptions& captions = {});

/// The drawing's title: the quad's name, or without one its ZEM map code
/// and USGS cell id ("ZEM map code 329, USGS cell id 41077-H1").
[[nodiscard]] std::string sheetTitle(const SheetDrawing& drawing);

/// The drawing in one sentence, for a file's description and a screen
/// reader: the quad's codes, then the point's section and feet ("ZEM map
/// code 329, WQ map number 1151, USGS cell id 41077-H1; section 8, 14171 ft
/// south and 10591 ft west of its north-east corner").
[[nodiscard]] std::string sheetDescription(const SheetDrawing& drawing);

/// \p part's name in lower case with hyphens ("picked-section"), as a
/// writer names its elements.
[[nodiscard]] std::string_view partName(Part part) noexcept;

/// \p degrees, a whole number of seconds (as every corner of the grid is),
/// written "41°52′30″" with two-digit minutes and seconds, then " N" or
/// " W" as \p latitude says (the grid's hemispheres).
[[nodiscard]] std::string cornerText(double degrees, bool latitude);

}  // namespace quadloc::sheet

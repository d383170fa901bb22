// Every window shows what was designed for it: its caption, inner position
// and size, background and icon; each control's rectangle, caption, colours,
// font, alignment and kind; nothing more.  Tab walks exactly the tab order:
// labels and result fields never take the focus by Tab, and Form15.Text6 is
// never visible.  The design is written out here in twips, the windows'
// own unit, and converted to pixels by the test itself.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "TextFit.hpp"
#include "UiTestSupport.hpp"

using quadloc::ui::FormId;
using quadloc::ui::formName;
using quadloc::ui::WindowManager;
using quadloc::ui::testing::Session;
using quadloc::ui::testing::SessionTest;

// The tables below hold the expected look of the windows, and the tests compare the live widgets
// with them. windowAsDesigned checks each window as a whole and its set of control names,
// controlAsDesigned checks one control at a time, and tabWalksTheTabOrder presses Tab through a
// shown window. The QtTest data functions pass only an index into kWindows or kControls, so a new
// window or control needs a table row and no new test code. Lengths go through px() and colours
// through rgb() just before they are compared.
Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

// 1440 twips to the inch, 96 pixels to the inch; to the nearest pixel.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// Position and size are converted each on its own, so a right edge is the rounded left plus the
// rounded width. Form1's 1995, 1515, 7770, 5940 becomes the rectangle at 133, 101 with a size of
// 518 by 396.
QRect pxRect(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

// The kind picks the branch of controlAsDesigned that a control goes through. Result and TabResult
// pass the same checks there; what tells them apart is the tab column, which tabWalksTheTabOrder
// follows. A new kind needs a case in that switch.
enum class Is {
  // Its whole rectangle is compared, unlike that of OneLine, because wrapping text keeps the width
  // it is given.
  Label,      // opaque, wraps at word boundaries
  // Only the top left corner is compared, since the size follows from the caption and the font in
  // use.
  OneLine,    // opaque, one line, as wide as its caption
  // The one text kind that must not be read-only.
  Field,      // editable
  Result,     // read-only, focus by click only
  TabResult,  // read-only, a tab stop
  // It is still looked up and checked like the other text fields, so it must exist, be enabled and
  // have its font and colour.
  Hidden,     // read-only, never shown
  Button,
  // Checked for place, for taking no focus and for its caption; its font and colour columns are
  // not compared.
  Bar,  // record-navigation bar
};

// Read only for text fields. Labels must be centred whatever the column says, and for buttons and
// the bar it has no effect.
enum class Text { Left, Centre };

// Negative, so it can't be mistaken for a colour between 0x000000 and 0xffffff. It means "do not
// compare" for a button face. Label and field rows must name a real colour, because their branches
// pass the value straight to rgb(), where -1 would turn into white.
constexpr int kStandard = -1;  // the toolkit's own colour
constexpr int kYellow = 0xffff00;
constexpr int kPale = 0xffff80;
constexpr int kWhite = 0xffffff;
constexpr int kGrey = 0xc0c0c0;

// Family and size as the design asks for them; a control whose text does not fit may use a smaller
// size, but not another family.
struct Font {
  const char* family;
  // Fractional because the design uses quarter points such as 8.25 and 14.25, which is why the
  // test reads pointSizeF() and not the whole-number pointSize().
  double points;
};
// Being constexpr, it can be called inside the constexpr control table, so a row states just the
// size.
constexpr Font times(double points) { return {"Times New Roman", points}; }
// The font of the buttons, of the controls on Form8 and of the bar's row.
constexpr Font kSans{"MS Sans Serif", 8.25};

// One expected window. The position of a row in kWindows is the number that the data functions
// hand to the tests, so rows may be added or moved freely as long as each window has just one.
struct WindowRow {
  FormId id;
  // Compared character for character, so capitals, double blanks and punctuation are part of the
  // expected value.
  const char* caption;
  // Matches QWidget::geometry(), which leaves out the title bar and the frame; frameGeometry()
  // would not agree with these numbers.
  int left, top, width, height;  // twips: the inner area on the screen
  // False demands that the window has no icon at all, not merely that nobody looks at it.
  bool icon;
};

// One expected control. The pair of window and name identifies it, and the name must equal the
// widget's objectName, which is how the tests find it.
struct ControlRow {
  FormId window;
  // Unique within its window: the lookup by name yields a single widget, and two rows of the same
  // name would both be checked against that one.
  const char* name;
  Is is;
  // Expected text of a label, a button or the bar. It stays empty for text fields, whose branch
  // demands an empty text without reading this column.
  const char* caption;
  // Relative to the window's inner area, so it is compared with the child's geometry() without
  // adding the window's own position.
  int left, top, width, height;  // twips, inside the window
  // The kind decides which palette role it is compared with: Window for labels, Base for text
  // fields, Button for buttons.
  int colour;                    // 0xRRGGBB: label or field background, button face
  Font font;
  Text align;  // a field's text
  // Counts from 1 and must not repeat within a window, because tabOrderOf() keeps just one control
  // for each place. Each window needs at least one stop, or the Tab test fails.
  int tab;     // place in the tab order, 0 for none
};

// clang-format off
constexpr WindowRow kWindows[] = {
    // window          caption                                             left   top  width height icon
    {FormId::Form1,  "LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)",  1995, 1515, 7770, 5940, true},
    {FormId::Form2,  "Feet to Lat Long Conversion",                     2595, 1740, 6690, 5940, true},
    {FormId::Form3,  "Inches to Lat/Long Conversion",                   2580, 1650, 6690, 5940, true},
    {FormId::Form4,  "Lat/Long to Footage Conversion",                  1875, 1560, 7740, 5940, true},
    {FormId::Form5,  "Map Code Conversions",                            2505, 1575, 6690, 5940, true},
    {FormId::Form6,  "WQ to ZEM Map Code Conversion",                   2475, 1590, 6690, 5940, true},
    {FormId::Form7,  "ZEM to WQ Map Code Conversion",                   2640, 1515, 6690, 5940, true},
    {FormId::Form8,  "Quadrangle Name",                                 3150, 2190, 5910, 4740, false},
    {FormId::Form12, "Lat/Long Conversion Results",                     2595, 1500, 6690, 5985, false},
    {FormId::Form13, "ZEM to WQ Map Code Conversion Results",           3210, 2805, 5490, 3390, false},
    {FormId::Form14, "WQ to ZEM Map Code Conversion REsults",           4065, 2865, 4620, 3570, false},
    {FormId::Form15, "Lat/Long to Footage Offsets Conversion Results",  2595, 1545, 6690, 6690, false},
    {FormId::Form16, "Feet to Lat/Long Conversion Results",             2595, 1575, 6690, 5940, false},
};

// The window's named direct children and its rows here must match one to one, so adding or
// removing a control means changing this table too. The order of the rows has no influence on the
// tests: names are sorted before they are compared, and the tab order comes from the last column.
// On Form3, for instance, that order is Text3, Text4, Text1, Text2, which neither the names nor
// their numbers would tell.
constexpr ControlRow kControls[] = {
    // window         name        is             caption                                         left   top  width height colour     font          align        tab
    {FormId::Form1,  "Label1",   Is::OneLine,   "LATITUDE/LONGITUDE vs USGS TOPO MAP LOCATION",  480,  360, 6660,  405, kYellow,   times(12),    Text::Centre, 0},
    {FormId::Form1,  "Command1", Is::Button,    "CONVERT FEET TO LAT/LONG",                     1800, 1320, 4215,  495, kPale,     kSans,        Text::Centre, 1},
    {FormId::Form1,  "Command2", Is::Button,    "CONVERT INCHES TO LAT/LONG",                   1800, 2160, 4215,  495, kPale,     kSans,        Text::Centre, 2},
    {FormId::Form1,  "Command3", Is::Button,    "CONVERT LAT/LONG TO FEET",                     1800, 3000, 4215,  495, kPale,     kSans,        Text::Centre, 3},
    {FormId::Form1,  "Command4", Is::Button,    "CONVERT MAP CODES",                            1800, 3840, 4215,  495, kPale,     kSans,        Text::Centre, 4},
    {FormId::Form1,  "Command5", Is::Button,    "EXIT PROGRAM",                                 1800, 4800, 4215,  495, kPale,     kSans,        Text::Centre, 5},

    {FormId::Form2,  "Label1",   Is::OneLine,   "Convert Feet to Latitude/Longitude",           1395,  480, 3945,  315, kPale,     times(14.25), Text::Centre, 0},
    {FormId::Form2,  "Label2",   Is::Label,     "Enter ZEM Map #:",                             1560, 1320, 1455,  255, kPale,     times(9.75),  Text::Centre, 0},
    {FormId::Form2,  "Label3",   Is::Label,     "Enter Section #:",                             1560, 2040, 1455,  255, kPale,     times(9.75),  Text::Centre, 0},
    {FormId::Form2,  "Label4",   Is::Label,     "Enter Feet South:",                            1560, 2760, 1455,  255, kPale,     times(9.75),  Text::Centre, 0},
    {FormId::Form2,  "Label5",   Is::Label,     "Enter Feet West:",                             1560, 3480, 1455,  255, kPale,     times(9.75),  Text::Centre, 0},
    {FormId::Form2,  "Text1",    Is::Field,     "",                                             3840, 1320, 1215,  330, kWhite,    times(9.75),  Text::Centre, 1},
    {FormId::Form2,  "Text2",    Is::Field,     "",                                             3840, 2040, 1215,  330, kWhite,    times(9.75),  Text::Centre, 2},
    {FormId::Form2,  "Text3",    Is::Field,     "",                                             3840, 2760, 1215,  330, kWhite,    times(9.75),  Text::Centre, 3},
    {FormId::Form2,  "Text4",    Is::Field,     "",                                             3840, 3480, 1215,  330, kWhite,    times(9.75),  Text::Centre, 4},
    {FormId::Form2,  "Command3", Is::Button,    "OK",                                           4440, 4320, 1215,  495, kStandard, kSans,        Text::Centre, 5},
    {FormId::Form2,  "Command1", Is::Button,    "Exit",                                         1200, 4320,  975,  495, kStandard, kSans,        Text::Centre, 6},
    {FormId::Form2,  "Command2", Is::Button,    "Return to Mainmenu",                           2760, 4320, 1095,  495, kStandard, kSans,        Text::Centre, 7},

    {FormId::Form3,  "Label2",   Is::Label,     "Convert From Inches to Latitude/Longitude",    1080,  840, 5055,  375, kYellow,   times(14.25), Text::Centre, 0},
    {FormId::Form3,  "Label5",   Is::Label,     "Enter ZEM Map #",                               840, 1800, 3855,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form3,  "Label6",   Is::Label,     "Enter Section #",                               840, 2400, 3855,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form3,  "Label3",   Is::Label,     "Enter Inches as Measured to the South",         840, 3120, 3855,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form3,  "Label4",   Is::Label,     "Enter Inches as Measured to the West",          840, 3720, 3855,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form3,  "Text3",    Is::Field,     "",                                             5040, 1800, 1215,  405, kWhite,    times(9.75),  Text::Left,   1},
    {FormId::Form3,  "Text4",    Is::Field,     "",                                             5040, 2520, 1215,  405, kWhite,    times(9.75),  Text::Left,   2},
    {FormId::Form3,  "Text1",    Is::Field,     "",                                             5040, 3120, 1215,  405, kWhite,    times(9.75),  Text::Left,   3},
    {FormId::Form3,  "Text2",    Is::Field,     "",                                             5040, 3720, 1215,  405, kWhite,    times(9.75),  Text::Centre, 4},
    {FormId::Form3,  "Command3", Is::Button,    "OK",                                           4440, 4680, 1215,  615, kStandard, kSans,        Text::Centre, 5},
    {FormId::Form3,  "Command1", Is::Button,    "   Exit Program",                              1680, 4680,  975,  615, kStandard, kSans,        Text::Centre, 6},
    {FormId::Form3,  "Command2", Is::Button,    " Return to Mainmenu",                          3000, 4680, 1095,  615, kStandard, kSans,        Text::Centre, 7},

    {FormId::Form4,  "Label1",   Is::Label,     "Convert Lat/Long to Footage Offsets",          2040,  480, 3615,  615, kYellow,   times(14.25), Text::Centre, 0},
    {FormId::Form4,  "Label4",   Is::Label,     "Degrees",                                      2880, 1440,  855,  255, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form4,  "Label5",   Is::Label,     "Minutes",                                      4200, 1440,  855,  255, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form4,  "Label6",   Is::Label,     "Seconds",                                      5520, 1440,  975,  255, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form4,  "Label2",   Is::Label,     "Enter Latitude: ",                             1080, 2040, 1335,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form4,  "Label3",   Is::Label,     "Enter Longitude: ",                            1080, 2880, 1335,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form4,  "Text1",    Is::Field,     "",                                             2880, 2040,  855,  375, kWhite,    times(9.75),  Text::Left,   1},
    {FormId::Form4,  "Text4",    Is::Field,     "",                                             4200, 2040,  855,  375, kWhite,    times(9.75),  Text::Left,   2},
    {FormId::Form4,  "Text5",    Is::Field,     "",                                             5520, 2040,  975,  375, kWhite,    times(9.75),  Text::Left,   3},
    {FormId::Form4,  "Text2",    Is::Field,     "",                                             2880, 2880,  855,  375, kWhite,    times(9.75),  Text::Left,   4},
    {FormId::Form4,  "Text3",    Is::Field,     "",                                             4200, 2880,  855,  375, kWhite,    times(9.75),  Text::Left,   5},
    {FormId::Form4,  "Text6",    Is::Field,     "",                                             5520, 2880,  975,  375, kWhite,    times(9.75),  Text::Left,   6},
    {FormId::Form4,  "Command3", Is::Button,    "OK",                                           4800, 4080, 1095,  615, kStandard, kSans,        Text::Centre, 7},
    {FormId::Form4,  "Command1", Is::Button,    "   Exit Program",                              2040, 4080,  975,  615, kStandard, kSans,        Text::Centre, 8},
    {FormId::Form4,  "Command2", Is::Button,    " Return to Mainmenu",                          3360, 4080, 1095,  615, kStandard, kSans,        Text::Centre, 9},

    {FormId::Form5,  "Label1",   Is::Label,     "Conversion of WQ and ZEM Map Codes",           1320,  360, 3855,  735, kYellow,   times(14.25), Text::Centre, 0},
    {FormId::Form5,  "Command1", Is::Button,    "Convert WQ Code to ZEM Code",                  1680, 1440, 3135,  495, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form5,  "Command2", Is::Button,    "Convert ZEM Code to WQ Code",                  1680, 2280, 3135,  495, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form5,  "Command3", Is::Button,    "Return to MainMenu",                           1680, 3120, 3135,  495, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form5,  "Command4", Is::Button,    "Exit Program",                                 1680, 3960, 3135,  495, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form6,  "Label1",   Is::Label,     "Convert From WQ Map Code to ZEM Map Code",     1320, 1320, 4095,  735, kYellow,   times(14.25), Text::Centre, 0},
    {FormId::Form6,  "Label2",   Is::Label,     "Enter WQ Map Code",                            1680, 2760, 1815,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form6,  "Text1",    Is::Field,     "",                                             4080, 2760,  975,  330, kWhite,    times(9.75),  Text::Left,   1},
    {FormId::Form6,  "Command3", Is::Button,    "OK",                                           4200, 3840, 1095,  495, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form6,  "Command1", Is::Button,    "   Exit Program",                              1440, 3840,  975,  495, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form6,  "Command2", Is::Button,    "Return to Mainmenu",                           2760, 3840, 1095,  495, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form7,  "Label1",   Is::Label,     "Convert From ZEM Map Code to WQ Map Code",     1440,  600, 3855,  615, kYellow,   times(14.25), Text::Centre, 0},
    {FormId::Form7,  "Label2",   Is::Label,     "ZEM Code",                                     1800, 2040, 1215,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form7,  "Text1",    Is::Field,     "",                                             3600, 2040, 1215,  330, kWhite,    times(9.75),  Text::Centre, 1},
    {FormId::Form7,  "Command3", Is::Button,    "OK",                                           4080, 2880, 1215,  495, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form7,  "Command1", Is::Button,    "   Exit Program",                              1320, 2880,  975,  495, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form7,  "Command2", Is::Button,    "Return to Mainmenu",                           2640, 2880, 1095,  495, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form8,  "Label1",   Is::Label,     "Quadrangle Name:",                              720, 1560, 1575,  255, kPale,     kSans,        Text::Centre, 0},
    {FormId::Form8,  "Text1",    Is::TabResult, "",                                             2400, 1560, 2895,  285, kYellow,   kSans,        Text::Left,   1},
    {FormId::Form8,  "Command1", Is::Button,    "OK",                                           2520, 2640, 1215,  615, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form8,  "Data1",    Is::Bar,       "Data1",                                        1680, 3600, 2535,  855, kStandard, kSans,        Text::Left,   0},

    {FormId::Form12, "Label1",   Is::Label,     "Latitude/Longitude",                           1560,  840, 3495,  375, kYellow,   times(15.75), Text::Centre, 0},
    {FormId::Form12, "Label4",   Is::Label,     "Deg.",                                         3000, 1800,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Label5",   Is::Label,     "Min.",                                         3840, 1800,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Label6",   Is::Label,     "Sec.",                                         4680, 1800,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Label2",   Is::Label,     "Latitude",                                     1440, 2400, 1215,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Label3",   Is::Label,     "Longitude",                                    1440, 2880, 1215,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text1",    Is::Result,    "",                                             3000, 2400,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text3",    Is::Result,    "",                                             3840, 2400,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text5",    Is::Result,    "",                                             4680, 2400,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text2",    Is::Result,    "",                                             3000, 2880,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text4",    Is::Result,    "",                                             3840, 2880,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Text6",    Is::Result,    "",                                             4680, 2880,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form12, "Command3", Is::Button,    "OK",                                           3600, 4560, 1095,  495, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form12, "Command1", Is::Button,    "   Exit Program",                              2160, 3720,  975,  495, kGrey,     kSans,        Text::Centre, 2},
    {FormId::Form12, "Command2", Is::Button,    "Return to Mainmenu",                           3600, 3720, 1095,  495, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form12, "Command4", Is::Button,    "New",                                          2160, 4560,  975,  495, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form13, "Text1",    Is::Result,    "",                                             1080,  480, 3375,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form13, "Command3", Is::Button,    "OK",                                           3000, 2400, 1095,  615, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form13, "Command1", Is::Button,    "   Exit Program",                              1680, 1560,  975,  615, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form13, "Command2", Is::Button,    " Return to Mainmenu",                          3000, 1560, 1095,  615, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form13, "Command4", Is::Button,    "New",                                          1680, 2400,  975,  615, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form14, "Text1",    Is::Result,    "",                                              720,  360, 3255,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form14, "Command3", Is::Button,    "OK",                                           2400, 2280, 1095,  615, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form14, "Command1", Is::Button,    "   Exit Program",                              1080, 1320,  975,  615, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form14, "Command2", Is::Button,    " Return to Mainmenu",                          2400, 1320, 1095,  615, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form14, "Command4", Is::Button,    "New",                                          1080, 2280,  975,  615, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form15, "Text1",    Is::Result,    "",                                             2280,  360, 2055,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Text2",    Is::Result,    "",                                             2280, 1200, 2055,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Text5",    Is::Result,    "",                                             2280, 2040, 2055,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Text3",    Is::Result,    "",                                             2280, 2880, 2055,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Text4",    Is::Result,    "",                                             2280, 3720, 2055,  495, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Text6",    Is::Hidden,    "",                                              480, 1200,  375,  285, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form15, "Command3", Is::Button,    "OK",                                           3480, 5520,  975,  615, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form15, "Command4", Is::Button,    "New",                                          2160, 5520,  975,  615, kStandard, kSans,        Text::Centre, 2},
    {FormId::Form15, "Command2", Is::Button,    " Return to Mainmenu",                          3480, 4560,  975,  615, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form15, "Command1", Is::Button,    "   Exit Program",                              2160, 4560,  975,  615, kStandard, kSans,        Text::Centre, 4},

    {FormId::Form16, "Label1",   Is::Label,     "Latitude/Longitude",                           1560,  720, 3495,  375, kYellow,   times(15.75), Text::Centre, 0},
    {FormId::Form16, "Label4",   Is::Label,     "Deg.",                                         3000, 1680,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Label5",   Is::Label,     "Min.",                                         3840, 1680,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Label6",   Is::Label,     "Sec.",                                         4680, 1680,  615,  375, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Label2",   Is::Label,     "Latitude",                                     1440, 2280, 1215,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Label3",   Is::Label,     "Longitude",                                    1440, 2760, 1215,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text1",    Is::Result,    "",                                             3000, 2280,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text3",    Is::Result,    "",                                             3840, 2280,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text5",    Is::Result,    "",                                             4680, 2280,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text2",    Is::Result,    "",                                             3000, 2760,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text4",    Is::Result,    "",                                             3840, 2760,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Text6",    Is::Result,    "",                                             4680, 2760,  615,  330, kYellow,   times(9.75),  Text::Centre, 0},
    {FormId::Form16, "Command4", Is::Button,    "New",                                          2160, 4440,  975,  495, kStandard, kSans,        Text::Centre, 1},
    {FormId::Form16, "Command1", Is::Button,    "   Exit Program",                              2160, 3600,  975,  495, kGrey,     kSans,        Text::Centre, 2},
    {FormId::Form16, "Command2", Is::Button,    "Return to Mainmenu",                           3600, 3600, 1095,  495, kStandard, kSans,        Text::Centre, 3},
    {FormId::Form16, "Command3", Is::Button,    "OK",                                           3600, 4440, 1095,  495, kStandard, kSans,        Text::Centre, 4},
};
// clang-format on

QColor rgb(int colour) { return QColor(QRgb(colour)); }

// Builds names such as "Form15.Text6", which label the test data rows. The window has to be part
// of it, since Text1 or Command1 alone occurs in many windows.
QString where(const ControlRow& row) { return formName(row.window) + QLatin1Char('.') + QLatin1String(row.name); }

/// The window's tab stops by place in the order.
QStringList tabOrderOf(FormId window) {
  // A map keyed by place sorts the stops as they go in, so the table's rows need not be in tab
  // order. A second control with the same place would be dropped by emplace(), which keeps the
  // first.
  std::map<int, QString> stops;
  for (const ControlRow& row : kControls) {
    // Place 0 marks what Tab must skip: labels, click-only results, the hidden field and the bar.
    if (row.window == window && row.tab > 0) {
      stops.emplace(row.tab, QString::fromLatin1(row.name));
    }
  }
  // Filled in rising order of place. For Form7 it becomes Text1, Command3, Command1, Command2.
  QStringList order;
  for (const auto& [place, name] : stops) {
    order.append(name);
  }
  // Empty when the window has no row with a place above 0; the caller checks for that before it
  // uses front().
  return order;
}

/// The named controls the window holds directly, by name.
QStringList controlNamesOf(QWidget& window) {
  // Names are not made unique here, so two widgets sharing a name give a longer list than the
  // design and fail the comparison.
  QStringList names;
  // Direct children only: what the navigation bar contains belongs to the bar and has no row in
  // the table.
  for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // A child without an object name is passed over, so an extra widget shows up in this
    // comparison only if it has a name.
    if (!child->objectName().isEmpty()) {
      names.append(child->objectName());
    }
  }
  // findChildren() follows the order of the child list, which depends on creation and stacking;
  // sorting makes the list comparable with the sorted design.
  names.sort();
  return names;
}

}  // namespace

// QtTest runs the private slots as tests and calls the slot with the suffix _data first to get the
// rows. The session and its windows() come from SessionTest, so the tests here keep no state of
// their own.
class DesignTest : public SessionTest {
  Q_OBJECT

 private slots:

  void windowAsDesigned_data();
  void windowAsDesigned();
  void controlAsDesigned_data();
  void controlAsDesigned();
  // Both tests take a row of kWindows, so they share one data function; a change to its column
  // affects both.
  void tabWalksTheTabOrder_data() { windowAsDesigned_data(); }
  void tabWalksTheTabOrder();

 private:
};

// One data row for each window, so a failure in one window does not keep the others from being
// checked.
void DesignTest::windowAsDesigned_data() {
  // An int works as a column as it is, while a WindowRow would have to be registered as a metatype
  // first. QFETCH must use the same name and type.
  QTest::addColumn<int>("row");
  // The cast keeps the comparison between signed numbers; std::size() returns an unsigned one.
  for (int i = 0; i < static_cast<int>(std::size(kWindows)); ++i) {
    QTest::newRow(qPrintable(formName(kWindows[i].id))) << i;
  }
}

// Looks at the window without showing it: geometry, palette, icon and children can all be read
// from a hidden widget. QCOMPARE and QVERIFY leave the function at the first mismatch, so a wrong
// caption hides whatever else may differ in the same window.
void DesignTest::windowAsDesigned() {
  QFETCH(int, row);
  const WindowRow& design = kWindows[row];
  QWidget& form = windows().window(design.id);
  // Ties the id to the object name, on which readable test names and the focus checks in terms of
  // "Form2.Text2" rely.
  QCOMPARE(form.objectName(), formName(design.id));
  QCOMPARE(form.windowTitle(), QString::fromLatin1(design.caption));
  // Position and size in one comparison. Form8's 3150, 2190, 5910, 4740 has to come out as 210,
  // 146, 394, 316.
  QCOMPARE(form.geometry(), pxRect(design.left, design.top, design.width, design.height));
  // The same dark blue for all windows, which is why the table has no column for it. QColor made
  // from a QRgb ignores the alpha byte, so the six-digit constants compare as opaque colours.
  QCOMPARE(form.palette().color(QPalette::Window), rgb(0x000080));
  // Qt's windowIcon() falls back to the application's icon, so a row with false also requires that
  // no application icon is set.
  QCOMPARE(!form.windowIcon().isNull(), design.icon);
  // Guarded because a window without an icon has no sizes to ask for.
  if (design.icon) {
    // Both sizes must be there; further ones do no harm.
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));
  }

  // Exactly the designed controls, no more and no fewer.
  QStringList designed;
  // Gathers the names for this one window from the whole table, including Form15's hidden Text6,
  // which is a child like the others.
  for (const ControlRow& control : kControls) {
    if (control.window == design.id) {
      designed.append(QString::fromLatin1(control.name));
    }
  }
  // The same sort as in controlNamesOf(), so the two lists can be compared place by place.
  designed.sort();
  QCOMPARE(controlNamesOf(form), designed);
}

// One data row for each control. Its label, such as "Form4.Text6", can be given on the command
// line to run that single control.
void DesignTest::controlAsDesigned_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
    QTest::newRow(qPrintable(where(kControls[i]))) << i;
  }
}

// First what all kinds have in common, place, font and being enabled, then the part that depends
// on the kind. The window is not shown, so the geometry compared is the one set when the window
// was built.
void DesignTest::controlAsDesigned() {
  QFETCH(int, row);
  const ControlRow& design = kControls[row];
  // The search is for any QWidget of that name, so that a control of the wrong class is found and
  // reported by the cast below and not as missing. It stays among direct children, so a widget
  // inside the bar can't stand in for a control.
  auto* widget =
      windows().window(design.window).findChild<QWidget*>(QString::fromLatin1(design.name), Qt::FindDirectChildrenOnly);
  // Has to come before the first use of the pointer; on failure QVERIFY2 returns from the test
  // function.
  QVERIFY2(widget != nullptr, "no such control");

  // Form1.Label1 must start at 480, 360, that is at pixel 32, 24. The width and height in its row
  // are not compared.
  if (design.is == Is::OneLine) {
    QCOMPARE(widget->pos(), QPoint(px(design.left), px(design.top)));
  } else {
    // A child's geometry() is relative to its parent, as the table is. Form2.Text1 at 3840, 1320
    // with 1215 by 330 becomes 256, 88 with 81 by 22.
    QCOMPARE(widget->geometry(), pxRect(design.left, design.top, design.width, design.height));
  }
  // The bar is made up of other widgets, so its own font says little; it is left out here.
  if (design.is != Is::Bar) {
    // Holds for shrunk text as well: fitting may change the size but not the family. font()
    // returns the requested family, whether or not it is installed.
    QCOMPARE(widget->font().family(), QString::fromLatin1(design.font.family));
    // The designed size, unless the text does not fit its box at it (TextFit):
    // then a smaller one, with the whole text in the tooltip.
    if (quadloc::ui::fitOf(*widget) == quadloc::ui::Fit::Designed) {
      // Compared as doubles, where QCOMPARE allows for tiny rounding differences.
      QCOMPARE(widget->font().pointSizeF(), design.font.points);
    } else {
      // Strictly smaller: a control that reports a reduced fit while keeping, say, its full 9.75
      // points fails.
      QVERIFY(widget->font().pointSizeF() < design.font.points);
      // Asks only that there is a tooltip; its wording is not compared.
      QVERIFY(!widget->toolTip().isEmpty());
    }
    QVERIFY(!widget->font().bold() && !widget->font().italic() && !widget->font().underline());
  }
  // Applies to all kinds, read-only and hidden fields included: those are held back by other
  // properties, not by being disabled, which would also grey them out.
  QVERIFY(widget->isEnabled());

  // Each kind has its own case and there is no default, so a compiler that warns about unhandled
  // enumerators can point here when a kind is added.
  switch (design.is) {
    case Is::Label:
    case Is::OneLine: {
      // qobject_cast gives null for another class, which the next check turns into a readable
      // failure before the pointer is used.
      auto* label = qobject_cast<QLabel*>(widget);
      QVERIFY2(label != nullptr, "not a label");
      QCOMPARE(label->text(), QString::fromLatin1(design.caption));
      // Without this flag a label does not fill its area with the palette colour, and the colour
      // check below would pass while the window's blue showed through.
      QVERIFY(label->autoFillBackground());
      QCOMPARE(label->palette().color(QPalette::Window), rgb(design.colour));
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
      // Tests the horizontal bit alone, so the vertical alignment is left open.
      QVERIFY(label->alignment() & Qt::AlignHCenter);
      // The single property that separates the two label kinds here: a Label must wrap, a OneLine
      // must not.
      QCOMPARE(label->wordWrap(), design.is == Is::Label);
      // Neither Tab nor a click may give a label the focus.
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
      break;
    }
    case Is::Field:
    case Is::Result:
    case Is::TabResult:
    case Is::Hidden: {
      // The four text kinds are all line edits and differ only in being read-only, visible or a
      // tab stop.
      auto* field = qobject_cast<QLineEdit*>(widget);
      QVERIFY2(field != nullptr, "not a text field");
      // No conversion has run at this point, so input and result fields alike must start out
      // empty.
      QVERIFY(field->text().isEmpty());
      // Base is the role a line edit paints behind its text; Window, used for the labels above,
      // would be the wrong one.
      QCOMPARE(field->palette().color(QPalette::Base), rgb(design.colour));
      // The mask removes the vertical part, which alignment() returns along with the horizontal
      // one.
      QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask,
               design.align == Text::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
      // True for results, the tab-stop result and the hidden field.
      QCOMPARE(field->isReadOnly(), design.is != Is::Field);
      // isVisible() would be false for every field here because the window is not open.
      // isVisibleTo() asks instead whether the field would appear once its window is shown.
      QCOMPARE(field->isVisibleTo(field->window()), design.is != Is::Hidden);
      break;
    }
    case Is::Button: {
      auto* button = qobject_cast<QPushButton*>(widget);
      QVERIFY2(button != nullptr, "not a button");
      // Leading blanks count: "   Exit Program" with three of them differs from "Exit Program".
      QCOMPARE(button->text(), QString::fromLatin1(design.caption));
      // The toolkit's own face colour depends on style and platform, so there is no fixed value to
      // compare it with.
      if (design.colour != kStandard) {
        QCOMPARE(button->palette().color(QPalette::Button), rgb(design.colour));
      }
      break;
    }
    case Is::Bar: {
      QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
      // Searches at all depths and takes the first label it finds, so the caption may sit inside a
      // layout or a nested widget of the bar.
      auto* caption = widget->findChild<QLabel*>();
      QVERIFY2(caption != nullptr, "a bar without a caption");
      QCOMPARE(caption->text(), QString::fromLatin1(design.caption));
      break;
    }
  }
}

// Walks the order with real key presses in an active window, which also covers what the static
// checks can't: where the focus starts and that it wraps round.
void DesignTest::tabWalksTheTabOrder() {
  QFETCH(int, row);
  const FormId window = kWindows[row].id;
  // Key presses and focusWidget() depend on an active window, so nothing below makes sense until
  // this has succeeded.
  QVERIFY(quadloc::ui::testing::showActive(windows(), window));
  const QStringList order = tabOrderOf(window);
  // Protects order.front() in the final comparison, which must not be called on an empty list.
  QVERIFY(!order.isEmpty());

  QStringList walked;
  // One more round than there are stops. Form2 has seven, so eight names are noted, and the eighth
  // must be Text1 again.
  for (qsizetype presses = 0; presses <= order.size(); ++presses) {
    QWidget* focus = QApplication::focusWidget();
    // Checked before the pointer is used; with no focus at all the walk can't go on.
    QVERIFY(focus != nullptr);
    // Fails as soon as Tab leads out of the window under test, even if a control of the same name
    // has the focus there.
    QCOMPARE(focus->window(), &windows().window(window));
    // Noted before the key press, so the first entry is the control that has the focus when the
    // window opens.
    walked.append(focus->objectName());
    quadloc::ui::testing::pressTab();
  }
  // Once round the order from its first control, and back to the start.
  QCOMPARE(walked, order + QStringList{order.front()});
  // Repeats the check for the hidden field with the window really on the screen, where isVisible()
  // is meaningful, and after Tab has gone all the way round.
  if (window == FormId::Form15) {
    QVERIFY(!quadloc::ui::testing::fieldOf(windows(), window, "Text6").isVisible());
  }
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// the class because a Q_OBJECT class defined in a .cpp file has its generated code compiled in the
// same unit.
QTEST_MAIN(DesignTest)
#include "design_test.moc"

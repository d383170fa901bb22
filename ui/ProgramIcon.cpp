#include "ProgramIcon.hpp"

#include <QPixmap>

namespace quadloc::ui {

namespace {

// The picture as a 16-colour icon would hold it: a wooded hilltop ringed by
// contour lines, a stream running down the valley, the map's neat line and a
// grid tick.  Kept as pixel art (XPM) so drawing it costs nothing at start-up.
// clang-format off
const char* const kIcon32[] = {
    "32 32 5 1",
    ". c #000000",  // neat line and grid ticks
    "  c #FFFFFF",  // paper
    "g c #008000",  // woods
    "r c #800000",  // contour lines
    "b c #0000FF",  // stream
    "................................",
    ".      r     r     rrrrrrrr    .",
    ".     r     r    rr        rr  .",
    ".     r    r    r            r .",
    ".    r    r    r    gggggg    r.",
    ".    r    r    r  gggggggggg  r.",
    ".   r    r    r   gggggggggg   .",
    ".   r    r    r  gggggggggggg  .",
    ".   r    r    r  gggggggggggg  .",
    ".   r    r    r  gggggggggggg  .",
    ".   r    r    r   gggggggggg   .",
    ".   r    r    r   gggggggggg   .",
    ".   r    r     r    gggggg    r.",
    ".   r     r    r              r.",
    ".    r    r bb  r            r .",
    ".    r     rbb   rr        rr  .",
    "......r     rbb    rrrrrrrr    .",
    ".     r      bb                .",
    ".      r     bbr             rr.",
    ".       r     bbrrr       rrr  .",
    ".        r   bbb   rrrrrrr     .",
    ".         rr bb                .",
    ".           bb                r.",
    ".      bbb bb rrr          rrr .",
    ".     bbbbbbb    rrrrrrrrrr    .",
    ".    bbb bbb                   .",
    ".   bbb                        .",
    ".  bbb          .              .",
    ". bbb           .              .",
    ".bbb            .              .",
    ".bb             .              .",
    "................................",
};

const char* const kIcon16[] = {
    "16 16 5 1",
    ". c #000000",  // neat line and grid ticks
    "  c #FFFFFF",  // paper
    "g c #008000",  // woods
    "r c #800000",  // contour lines
    "b c #0000FF",  // stream
    "................",
    ".     r rr   r .",
    ".    r r gggggr.",
    ".   r  r ggggg .",
    ".   r  r ggggg .",
    ".   r  r ggggg .",
    ".   r  r   g  r.",
    ".    rb rrr rr .",
    "...   b    r   .",
    ".      brrr rrr.",
    ".      b   r   .",
    ".     b        .",
    ".   bb         .",
    ".  b    .      .",
    ". b     .      .",
    "................",
};
// clang-format on

}  // namespace

QIcon drawProgramIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(kIcon32));
  icon.addPixmap(QPixmap(kIcon16));
  return icon;
}

}  // namespace quadloc::ui

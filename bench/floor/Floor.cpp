/*
 * Turns the text fields of one row into numbers, hands them to the quadloc arithmetic, and writes
 * the results as text into the caller's room. convert picks a conversion by name; each conversion
 * parses and checks its fields before it builds a Writer. Since only the Writer's constructor
 * clears the cells, a false return leaves them as they were. The cells are views, without
 * terminators, so the room must outlive them.
 */
#include "Floor.hpp"

#include <charconv>
#include <cstring>
#include <system_error>

#include "LatLongToOffsets.hpp"
#include "MapGrid.hpp"
#include "OffsetsToLatLong.hpp"
#include "detail/Arithmetic.hpp"

namespace floorbench {

namespace {

/// A field as a number; an empty field is 0 when \p emptyIsZero.
bool read(std::string_view t, double& v, bool emptyIsZero) {
  if (t.empty()) {
    v = 0;
    return emptyIsZero;
  }
  // from_chars stops at the first character it cannot use, so "12abc" parses as 12 but is refused
  // because p is short of the end.
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size();
}

/// Writes the cells one after another into the room.
class Writer {
 public:
  Writer(char* room, Cells& cells) : next_(room), cells_(cells) { cells_.fill({}); }
  void whole(std::size_t c, double x) { put(c, std::to_chars(next_, next_ + 32, static_cast<long long>(x)).ptr); }
  /// Seconds as "00.00": a leading zero when one digit stands before the point.
  void seconds(std::size_t c, double s) {
    // Printing starts one character in, which keeps a place free for the zero. 5.25 gives "5.25",
    // so end is 5 past next_ and the result is "05.25"; 12.5 gives "12.50", 6 past, and is moved
    // back by one.
    char* end = std::to_chars(next_ + 1, next_ + 400, s, std::chars_format::fixed, 2).ptr;
    if (end - next_ == 5) {
      *next_ = '0';
    } else {
      std::memmove(next_, next_ + 1, static_cast<std::size_t>(end - next_ - 1));
      --end;
    }
    put(c, end);
  }

 private:
  void put(std::size_t c, char* end) {
    cells_[c] = std::string_view(next_, static_cast<std::size_t>(end - next_));
    next_ = end;
  }
  char* next_;
  Cells& cells_;
};

bool offsets(bool inches, const std::string_view* f, char* room, Cells& cells) {
  double v[4];
  if (!read(f[0], v[0], false) || !read(f[1], v[1], false) || !read(f[2], v[2], true) || !read(f[3], v[3], true))
    return false;
  const quadloc::LatLongPoint pt = inches ? quadloc::detail::latLongOfInches(v[0], v[1], v[2], v[3])
                                          : quadloc::detail::latLongOfFeet(v[0], v[1], v[2], v[3]);
  Writer w(room, cells);
  w.whole(0, pt.latitude.degrees);
  w.whole(1, pt.latitude.minutes);
  w.seconds(2, pt.latitude.seconds);
  w.whole(3, pt.longitude.degrees);
  w.whole(4, pt.longitude.minutes);
  w.seconds(5, pt.longitude.seconds);
  return true;
}

}  // namespace

bool feet(const std::string_view* f, char* room, Cells& cells) { return offsets(false, f, room, cells); }

bool inches(const std::string_view* f, char* room, Cells& cells) { return offsets(true, f, room, cells); }

bool latLong(const std::string_view* f, char* room, Cells& cells) {
  double v[6];
  for (int i = 0; i < 6; ++i)
    if (!read(f[i], v[i], true)) return false;
  const quadloc::LatLongOffsets o =
      quadloc::detail::offsetsOfLatLong(quadloc::Dms{v[0], v[1], v[2]}, quadloc::Dms{v[3], v[4], v[5]});
  Writer w(room, cells);
  w.whole(6, o.wqNumber);
  w.whole(7, o.zemCode);
  w.whole(8, o.section);
  // Without a south offset, cell 9 stays the empty view set by the Writer's constructor.
  if (o.feetSouth) w.whole(9, *o.feetSouth);
  w.whole(10, o.feetWest);
  return true;
}

bool zem(const std::string_view* f, char* room, Cells& cells) {
  double code;
  if (!read(f[0], code, false)) return false;
  Writer w(room, cells);
  w.whole(6, quadloc::zemToWq(code));
  // This cell views the input field itself, so the field's text must live as long as the cells. It
  // must be set after the Writer is built, which would otherwise clear it.
  cells[7] = f[0];
  return true;
}

bool wq(const std::string_view* f, char* room, Cells& cells) {
  double number;
  if (!read(f[0], number, false) || number < 1000) return false;
  const double d = quadloc::lastDigit(number);
  if (d < 1 || d > 4) return false;
  Writer w(room, cells);
  cells[6] = f[0];
  w.whole(7, quadloc::wqToZem(number));
  return true;
}

bool convert(std::string_view name, const std::string_view* fields, char* room, Cells& cells) {
  if (name == "feet") return feet(fields, room, cells);
  if (name == "inches") return inches(fields, room, cells);
  if (name == "latlong") return latLong(fields, room, cells);
  if (name == "zem") return zem(fields, room, cells);
  if (name == "wq") return wq(fields, room, cells);
  return false;
}

}  // namespace floorbench

/*
 * Reads the options before the first positional argument into Options and leaves the rest as a
 * span for the caller. One loop tests each argument against the known options, and the branch that
 * matches moves the index past the option and any value it took. An unusable option ends the parse
 * with false, so what was stored by then is incomplete. Options that belong to a batch also leave
 * a name in batchOnly, where the first one given stays.
 */
#include "Options.hpp"

#include <utility>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kMapDatum = "--map-datum";
constexpr std::string_view kPointDatum = "--point-datum";

/// True when \p arg is --map-datum or --point-datum (with or without "=").
bool isDatumOption(std::string_view arg) noexcept {
  // The character after the name must be "=", so a longer word that merely begins like the option,
  // such as --map-datums, is not taken for it and ends up as an unknown option.
  for (const std::string_view name : {kMapDatum, kPointDatum})
    if (arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')) return true;
  return false;
}

/// Reads the datum option at args[i] (and its value) into \p choice and
/// moves \p i past it.  Returns false after saying why on \p err.
bool takeDatumOption(std::span<const std::string_view> args, std::size_t& i, DatumChoice& choice, Diagnostics& err) {
  const std::string_view a = args[i];
  // The prefix is enough to tell the two apart, because isDatumOption has already accepted the
  // argument.
  const bool map = a.starts_with(kMapDatum);
  const std::string_view name = map ? kMapDatum : kPointDatum;
  const std::string_view allowed = map ? "NAD27 or NAD83" : "NAD27, NAD83 or WGS84";
  std::string_view value;
  if (a == name) {
    if (i + 1 >= args.size()) {
      err.line(name, " needs a datum: ", allowed);
      return false;
    }
    value = args[i + 1];
    i += 2;
  } else {
    // Skips the name and its "=": --map-datum has 11 characters, so in --map-datum=NAD27 the value
    // begins at index 12.
    value = a.substr(name.size() + 1);
    ++i;
  }
  const std::optional<Datum> d = parseDatum(value);
  // WGS 84 is a datum points may be on but not one accepted for a map, so it is refused for
  // --map-datum alone.
  if (!d || (map && *d == Datum::WGS84)) {
    err.line(name, " \"", value, "\" is not a datum it takes: use ", allowed,
             map ? " (the datum printed in the map's margin)" : "", " (see quadconv --help)");
    return false;
  }
  if (map) choice.map = *d;
  else choice.point = *d;
  return true;
}

}  // namespace

// Every branch must either move i forward or leave the loop, or the same argument would be read
// forever.
bool parseOptions(std::span<const std::string_view> args, Options& o, Diagnostics& err) {
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      ++i;
    } else if (a == "--version") {
      o.version = true;
      ++i;
    } else if (a == "--decimal") {
      o.decimal = true;
      ++i;
    } else if (a == "--csv") {
      o.csv = true;
      ++i;
      // The file name is optional, so the next argument is taken if it is "-" or does not begin
      // with a minus sign. "--csv --decimal" leaves --decimal to be read as an option, while
      // "--csv point" takes point as the file.
      if (i < args.size() && (args[i] == "-" || !args[i].starts_with("-"))) {
        if (args[i] != "-") o.csvFile = std::string(args[i]);
        ++i;
      }
    } else if (a.starts_with("--csv=")) {
      o.csv = true;
      const std::string_view f = a.substr(6);
      if (f.empty()) {
        err.line("--csv= needs a file name (or use --csv alone for standard input)");
        return false;
      }
      // With "-" csvFile stays as it was, and csv alone asks for standard input.
      if (f != "-") o.csvFile = std::string(f);
      ++i;
    } else if (a == "--quads" || a.starts_with("--quads=")) {
      std::string_view f;
      if (a == "--quads") {
        if (i + 1 >= args.size()) {
          err.line("--quads needs the name of a quadrangle database file");
          return false;
        }
        f = args[i + 1];
        i += 2;
      } else {
        f = a.substr(8);
        ++i;
      }
      // Catches both an empty separate argument and --quads= with nothing after it.
      if (f.empty()) {
        err.line("--quads needs the name of a quadrangle database file");
        return false;
      }
      o.quadsFile = std::string(f);
    } else if (a == "--names") {
      o.installedNames = true;
      ++i;
    } else if (const OptionTaken t = takeBatchPictureOption(args, i, o.pictures, err); t != OptionTaken::No) {
      // The picture option's parser has moved i itself; No means that the argument was none of its
      // own, and the tests below go on.
      if (t == OptionTaken::Unusable) return false;
      if (o.batchOnly.empty()) o.batchOnly = o.pictures.given;
    } else if (a == "--bom") {
      o.bom = true;
      // Kept so that a later check can name the option the user gave; a second batch option does
      // not replace it.
      if (o.batchOnly.empty()) o.batchOnly = a;
      ++i;
    } else if (a == "--delimiter" || a.starts_with("--delimiter=") || a == "--columns" || a.starts_with("--columns=")) {
      const bool delimiter = a.starts_with("--delimiter");
      const std::string_view name = delimiter ? "--delimiter" : "--columns";
      std::string_view v;
      if (a == name) {
        if (i + 1 >= args.size()) {
          err.line(name, delimiter ? " needs a delimiter: ',', ';' or tab" : " needs lat=COL,lon=COL");
          return false;
        }
        v = args[i + 1];
        i += 2;
      } else {
        v = a.substr(name.size() + 1);
        ++i;
      }
      if (o.batchOnly.empty()) o.batchOnly = name;
      if (delimiter) {
        // Each value is parsed at once, so a bad delimiter or column list is reported before any
        // input is opened.
        if (!parseDelimiter(v, o.format.delimiter)) {
          err.line("--delimiter takes ',', ';' or tab, not \"", v, "\"");
          return false;
        }
      } else {
        Outcome<PointColumns> columns = parsePointColumns(v);
        if (!columns.ok()) {
          err.line(refusalText(columns.refusal()));
          return false;
        }
        o.pointColumns = std::move(columns.value());
      }
    } else if (a == "--utm" || a.starts_with("--utm=")) {
      // The datum is optional: the next argument is taken only when it
      // names one, so "--utm point ..." stays WGS 84's.
      std::string_view v = a == "--utm" ? std::string_view("wgs84") : a.substr(6);
      if (a == "--utm" && i + 1 < args.size() && parseUtmDatum(args[i + 1])) v = args[++i];
      // Steps past whichever argument was used last. In "--utm nad27 point" i already stands on
      // nad27, and in "--utm point" it still stands on --utm; both leave point as the next
      // argument.
      ++i;
      o.utm = parseUtmDatum(v);
      if (!o.utm) {
        err.line("--utm takes wgs84 or nad27, not \"", v, "\"");
        return false;
      }
    } else if (a == "--mgrs") {
      o.mgrs = true;
      ++i;
    } else if (isDatumOption(a)) {
      if (!takeDatumOption(args, i, o.datums, err)) return false;
    } else if (a == "--format" || a.starts_with("--format=")) {
      const bool separate = a == "--format";
      if (separate && i + 1 >= args.size()) {
        err.line("--format needs ", gisFormatNames());
        return false;
      }
      const std::string_view v = separate ? args[i + 1] : a.substr(9);
      i += separate ? 2 : 1;
      if (!gisFormatNamed(v)) {
        err.line("--format takes ", gisFormatNames(), ", not \"", v, "\"");
        return false;
      }
      o.output.formatWord = std::string(v);
      if (o.batchOnly.empty()) o.batchOnly = "--format";
    } else if (a == "-o" || a == "--output" || a.starts_with("--output=")) {
      // True for -o and --output, whose value is the next argument. The joined form has its value
      // from index 9 on, and an empty one is refused below.
      const bool separate = a != "--output=" && !a.starts_with("--output=");
      if (separate && i + 1 >= args.size()) {
        err.line(a, " needs the name of the file to write");
        return false;
      }
      const std::string_view v = separate ? args[i + 1] : a.substr(9);
      i += separate ? 2 : 1;
      if (v.empty()) {
        err.line(a, " needs the name of the file to write");
        return false;
      }
      o.output.path = std::string(v);
      if (o.batchOnly.empty()) o.batchOnly = "-o";
    } else if (a == "--overwrite") {
      o.output.overwrite = true;
      ++i;
    } else if (a == "--") {
      // Moves past the "--" itself, so that it is not among the positional arguments, and
      // everything after it is positional even with a leading minus sign.
      ++i;
      break;
    } else if (a.size() > 1 && a.starts_with("-")) {
      err.line("unknown option \"", a, "\" (see quadconv --help)");
      return false;
    } else {
      break;
    }
  }
  // Because the loop stops at the first positional argument, a later one such as -105.5 is passed
  // on and not refused as an unknown option; options placed after it are passed on as well.
  o.positional = args.subspan(i);
  return true;
}

}  // namespace quadloc::quadconv

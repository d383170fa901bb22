#pragma once
/// \file QuadNameLookup.hpp
/// \brief What a double-click on the WQ or ZEM line of the footage results
/// does: look the quad's code up in the quadrangle database and show its
/// name in the "Quadrangle Name" window, or say why not; and the same
/// lookup's name for the quad sheet, said nowhere else.

#include <string>

#include "JetDatabase.hpp"
#include "WindowManager.hpp"

namespace quadloc::app {

/// The lookup the windows run for Form15's hidden code text, against the
/// database at \p databasePath (the program passes kQuadDatabasePath; tests
/// pass a fixture).  For every record with the code, in the order of the
/// index "Code", the name goes into Form8.Text1 and Form8 is shown, so the
/// last one stays; when the keyed search finds nothing, "Not a Valid KV
/// Quad!" is shown and Form8 keeps what it had.  A database that cannot be
/// read, or a code that cannot be a key, gets its own message and changes
/// nothing else.  While the reader runs (up to its time limit) the windows
/// keep painting under the wait cursor, and what the user types or clicks
/// meanwhile is handled once the lookup has ended (see runWhileResponsive).
[[nodiscard]] ui::QuadLookup makeQuadNameLookup(ui::WindowManager& windows, std::string databasePath,
                                                db::EngineSettings engine = {});

/// Where the quad sheet's names come from: the same lookup, run the same
/// way (off the user-interface thread under the wait cursor, the keys
/// typed meanwhile sent on to the sheet window), against the database at
/// \p databasePath.  The name is the last record's, as Form8 would keep
/// it; a code without a record, a record without a name and a database
/// that cannot be read all give the empty text, and no message.
[[nodiscard]] ui::QuadNameSource makeQuadNameSource(std::string databasePath, db::EngineSettings engine = {});

}  // namespace quadloc::app

#pragma once
/// \file Worker.hpp
/// \brief The windows' side of the campaign, in a process of its own: it
/// makes each mutant it is handed, reads it through the program's own
/// database layer (the lookup, and a whole read of its table), names each
/// outcome, judges every read that succeeds against the pristine file, and
/// keeps the inputs worth a look.
///
/// It reads mutant numbers on its standard input, one a line, and answers
/// each on its standard output in the campaign's protocol (Protocol.hpp).

#include "Options.hpp"
#include "Sources.hpp"

#include <vector>

namespace quadloc::campaign {

/// Serves mutants until its input ends.  \return the exit status: 0, or 3
/// when the sources cannot be read here.
[[nodiscard]] int serveAsWorker(const Options& o, std::vector<Source> sources);

}  // namespace quadloc::campaign

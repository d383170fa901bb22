#pragma once
/// \file SheetAsked.hpp
/// \brief The drawing a face asks for by a quad's ZEM map code and perhaps
/// a point in it: one function, so that quadconv's quad --picture and the
/// Python module's sheet_svg draw the same picture of the same request.

#include <array>
#include <string_view>

#include "SheetDrawing.hpp"

namespace quadloc::sheet {

/// The drawing of quad \p zem, and of the point whose latLongToOffsets
/// field texts are \p point (readPointText's fieldTexts, or a datum step's
/// shifted texts) when it is given.  The point is placed by
/// latLongToOffsets of those texts, exactly as the conversion places it.
/// Refused as quadSheetForZem refuses the code, as latLongToOffsets or
/// drawPlaced refuse the point, and with SheetPointElsewhere when the
/// point lies in another quad (the detail names the point and both codes).
[[nodiscard]] Outcome<SheetDrawing> drawAsked(double zem, const std::array<std::string_view, 6>* point,
                                              const SheetCaptions& captions = {});

}  // namespace quadloc::sheet

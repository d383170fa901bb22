"""The quad grid as a layer of polygons: quads, sections, or both, for an
extent or the whole grid, as quadconv grid writes them."""

import numpy as np
from qgis.core import (
    QgsFeatureSink,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterEnum,
    QgsProcessingParameterExtent,
    QgsProcessingParameterFeatureSink,
    QgsWkbTypes,
)

from .common import (
    GridAlgorithm,
    ALL_CODES,
    database_path,
    map_datum,
    map_datum_parameter,
    names_of,
    names_parameters,
    quad_feature,
    quad_fields,
    sheets,
)

KINDS = ("Quads", "Sections", "Quads, each followed by its nine sections")


class QuadGridLayer(GridAlgorithm):
    ID = "gridlayer"
    TITLE = "Quad grid layer"
    HELP = (
        "The quads the ZEM map codes name (9,900, rows 1 to 99), or their sections, as polygons on the map "
        "datum, row by row from the north-west: fields zem, wq, usgs_cell_id, section (for sections) and "
        "quadrangle (with names). With an extent, only the quads that overlap it."
    )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterEnum("KIND", "Features", options=list(KINDS), defaultValue=0))
        self.addParameter(
            QgsProcessingParameterExtent("EXTENT", "Extent (the whole grid when empty)", optional=True)
        )
        self.addParameter(map_datum_parameter())
        for parameter in names_parameters():
            self.addParameter(parameter)
        self.addParameter(
            QgsProcessingParameterBoolean("NAMED_ONLY", "Only the quads the database names", defaultValue=False)
        )
        self.addParameter(QgsProcessingParameterFeatureSink("OUTPUT", "Quad grid"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        kind = self.parameterAsEnum(parameters, "KIND", context)
        _, map_crs = map_datum(self, parameters, context)
        named_only = self.parameterAsBoolean(parameters, "NAMED_ONLY", context)
        names = self.parameterAsBoolean(parameters, "NAMES", context) or named_only
        database = database_path(self, parameters, context) if names else None

        sheet = sheets(ALL_CODES)
        keep = sheet["status"] == 0
        # In the map datum's own degrees, east-positive; a quad touching
        # the extent only at its edge is left out.
        extent = self.parameterAsExtent(parameters, "EXTENT", context, map_crs)
        if parameters.get("EXTENT") is not None and not extent.isNull():
            keep &= (-sheet["west"] < extent.xMaximum()) & (-sheet["east"] > extent.xMinimum())
            keep &= (sheet["south"] < extent.yMaximum()) & (sheet["north"] > extent.yMinimum())
        chosen = np.flatnonzero(keep)
        quad_names = names_of(sheet["zem"][chosen], database)["name"] if names else None
        if named_only:
            named = np.array([bool(n) for n in quad_names], dtype=bool)
            chosen, quad_names = chosen[named], quad_names[named]

        fields = quad_fields(kind != 0, names)
        sink, sink_id = self.parameterAsSink(parameters, "OUTPUT", context, fields, QgsWkbTypes.Polygon, map_crs)
        sections = {0: (0,), 1: range(1, 10), 2: range(0, 10)}[kind]
        for n, i in enumerate(chosen):
            if feedback.isCanceled():
                break
            name = quad_names[n] if names else None
            for section in sections:
                sink.addFeature(quad_feature(fields, sheet, i, section, name), QgsFeatureSink.FastInsert)
            if n % 500 == 0:
                feedback.setProgress(100.0 * n / max(len(chosen), 1))
        feedback.pushInfo(f"{len(chosen)} quads")
        return {"OUTPUT": sink_id}

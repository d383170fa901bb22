"""Find a quad by its ZEM map code, its WQ map number, its USGS cell id or
its name, and give its polygon."""

import numpy as np
import quadloc
from qgis.core import (
    QgsFeatureSink,
    QgsField,
    QgsProcessingException,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterString,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from .common import GridAlgorithm, database_path, map_datum, map_datum_parameter, names_of, names_parameters, quad_feature, quad_fields, sheets

BY = ("ZEM map code", "WQ map number", "USGS cell id", "Name")


def _one_code(result, key):
    """The code a conversion of one text gave, or its refusal as the
    algorithm's error: a code off the grid names no quad."""
    if result["status"] != 0:
        raise QgsProcessingException(quadloc.status_message(result["status"]))
    if result["warning"] != 0:
        raise QgsProcessingException(quadloc.warning_message(result["warning"]))
    return result[key]


class FindQuad(GridAlgorithm):
    ID = "findquad"
    TITLE = "Find quad"
    HELP = (
        "The quad a ZEM map code (329), a WQ map number (1151) or a USGS cell id (41077-H1) names, or the "
        "quads whose names match a name as quadconv quad --name finds them (Jackson Smt finds Jackson "
        "Summit; exact matches first, then names that begin so, then near ones), as polygons on the map "
        "datum with zem, wq, usgs_cell_id and quadrangle (and match, for a name)."
    )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterEnum("BY", "Find by", options=list(BY), defaultValue=0))
        self.addParameter(QgsProcessingParameterString("VALUE", "Code, cell id or name"))
        self.addParameter(map_datum_parameter())
        for parameter in names_parameters():
            self.addParameter(parameter)
        self.addParameter(QgsProcessingParameterFeatureSink("OUTPUT", "Quad found"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        by = self.parameterAsEnum(parameters, "BY", context)
        value = self.parameterAsString(parameters, "VALUE", context)
        _, map_crs = map_datum(self, parameters, context)
        by_name = BY[by] == "Name"
        names = by_name or self.parameterAsBoolean(parameters, "NAMES", context)
        database = database_path(self, parameters, context) if names else None

        match = None
        if by_name:
            found = quadloc.find_quads(value, database)
            if found["status"] != 0:
                raise QgsProcessingException(found["message"] or quadloc.status_message(found["status"]))
            codes = found["zem"]
            quad_names = found["name"]
            match = [quadloc.MATCH_NAMES[m].lower() for m in found["match"]]
        else:
            if BY[by] == "ZEM map code":
                _one_code(quadloc.zem_to_wq(value), "wq")
                code = float(value)
            elif BY[by] == "WQ map number":
                code = _one_code(quadloc.wq_to_zem(value), "zem")
            else:
                code = _one_code(quadloc.zem_of_cell_id(value), "zem")
            codes = np.array([code])
            quad_names = names_of(codes, database)["name"] if names else None

        sheet = sheets(codes)
        refused = np.flatnonzero(sheet["status"] != 0)
        if refused.size:
            raise QgsProcessingException(quadloc.status_message(sheet["status"][refused[0]]))
        extra = [QgsField("match", QVariant.String)] if by_name else []
        fields = quad_fields(False, names, extra)
        sink, sink_id = self.parameterAsSink(parameters, "OUTPUT", context, fields, QgsWkbTypes.Polygon, map_crs)
        for i in range(len(codes)):
            name = quad_names[i] if names else None
            sink.addFeature(
                quad_feature(fields, sheet, i, 0, name, [match[i]] if by_name else []), QgsFeatureSink.FastInsert
            )
        feedback.pushInfo(f"{len(codes)} quad(s) found")
        return {"OUTPUT": sink_id}

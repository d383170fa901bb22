"""Locate points on the quad grid: every feature of a layer with its quad,
section and feet, the fields quadconv locate writes."""

import re

import numpy as np
import quadloc
from qgis.core import (
    QgsCsException,
    QgsFeature,
    QgsFeatureSink,
    QgsFeatureRequest,
    QgsField,
    QgsFields,
    QgsProcessing,
    QgsProcessingException,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from .common import GridAlgorithm, MapTransform, database_path, map_datum, map_datum_parameter, names_of, names_parameters

# The result fields, named as quadconv's output names them.
NUMBER_FIELDS = ("wq", "zem", "section", "feet_south", "feet_west")

# Features converted together: one module call and one names' run each.
CHUNK = 50_000


def result_fields(names, shifted):
    """The fields quadconv locate adds, in its order; the cell id is the
    grid's, so it is there with or without names."""
    fields = QgsFields()
    for name in NUMBER_FIELDS:
        fields.append(QgsField(name, QVariant.Int))
    fields.append(QgsField("usgs_cell_id", QVariant.String))
    if names:
        fields.append(QgsField("quadrangle", QVariant.String))
    fields.append(QgsField("status", QVariant.String))
    fields.append(QgsField("message", QVariant.String))
    if shifted:
        fields.append(QgsField("datum_operation", QVariant.String))
        fields.append(QgsField("datum_accuracy_m", QVariant.Double))
    return fields


def output_fields(input_fields, results):
    """The input's fields, then the results.  An input field named like a
    result (any case) is renamed input_NAME, again while that is taken, as
    quadconv renames a carried column, so no reader takes it for the result."""
    taken = {results.at(i).name().lower() for i in range(results.count())}
    fields = QgsFields()
    for i in range(input_fields.count()):
        field = QgsField(input_fields.at(i))
        name = field.name()
        while name.lower() in taken:
            name = "input_" + name
        taken.add(name.lower())
        field.setName(name)
        fields.append(field)
    for i in range(results.count()):
        fields.append(results.at(i))
    return fields


def type_name(wkb_type):
    """A geometry type as GDAL names it ("Line String", "3D Multi Point"),
    the words of quadconv locate's refusals."""
    flat = re.sub(r"(?<=[a-z])(?=[A-Z])", " ", QgsWkbTypes.displayString(QgsWkbTypes.flatType(wkb_type)))
    return ("3D " if QgsWkbTypes.hasZ(wkb_type) else "") + ("Measured " if QgsWkbTypes.hasM(wkb_type) else "") + flat


def point_of(geometry):
    """The feature's point in the layer's CRS, or why it has none, in the
    words quadconv locate refuses a feature with: a multipoint, even of one
    point, is another geometry, as there."""
    if geometry.isNull() or geometry.isEmpty():
        return None, "the feature has no geometry"
    if QgsWkbTypes.flatType(geometry.wkbType()) != QgsWkbTypes.Point:
        return None, f"the feature is not a point but a {type_name(geometry.wkbType())}"
    return geometry.constGet(), None


def _decimal(x):
    """``x`` in the shortest decimal digits that read back as it, without
    an exponent."""
    return np.format_float_positional(x, unique=True, trim="-")


class _Messages(dict):
    """(ok, code) to the module's words: the warning of an ok feature, the
    status of a refused one."""

    def __missing__(self, key):
        ok, code = key
        text = quadloc.warning_message(code) if ok else quadloc.status_message(code)
        self[key] = text
        return text


class LocatePoints(GridAlgorithm):
    ID = "locatepoints"
    TITLE = "Locate points on the quad grid"
    HELP = (
        "Every feature of the layer with the quad, section and feet of its point: wq (WQ map number), "
        "zem (ZEM map code), section (1 to 9), feet_south and feet_west (feet from the section's north-east "
        "corner), usgs_cell_id, quadrangle (with names), status (ok or refused) and message (why not, or "
        "the warning of a point off the grid). Points are moved from the layer's CRS to the map datum by "
        "PROJ first. A feature that is not one point, or whose point cannot be moved, is kept, refused."
    )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(
            QgsProcessingParameterFeatureSource("INPUT", "Points", [QgsProcessing.TypeVector])
        )
        self.addParameter(map_datum_parameter())
        for parameter in names_parameters():
            self.addParameter(parameter)
        self.addParameter(QgsProcessingParameterFeatureSink("OUTPUT", "Located points"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        source = self.parameterAsSource(parameters, "INPUT", context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, "INPUT"))
        _, map_crs = map_datum(self, parameters, context)
        names = self.parameterAsBoolean(parameters, "NAMES", context)
        database = database_path(self, parameters, context) if names else None
        to_map = MapTransform(source.sourceCrs(), map_crs, context)
        fields = output_fields(source.fields(), result_fields(names, to_map.operation is not None))
        sink, sink_id = self.parameterAsSink(
            parameters, "OUTPUT", context, fields, source.wkbType(), source.sourceCrs()
        )
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, "OUTPUT"))
        if not to_map.steps:
            feedback.reportError(f"No feature can be located: {to_map.description}")
        else:
            feedback.pushInfo(f"Points moved from {to_map.description}")

        total = source.featureCount()
        chunk, done = [], 0
        for feature in source.getFeatures(QgsFeatureRequest()):
            if feedback.isCanceled():
                break
            chunk.append(feature)
            if len(chunk) == CHUNK:
                self._write(chunk, fields, to_map, database, sink)
                done += len(chunk)
                chunk = []
                if total > 0:
                    feedback.setProgress(100.0 * done / total)
        self._write(chunk, fields, to_map, database, sink)
        return {"OUTPUT": sink_id}

    @staticmethod
    def _write(features, fields, to_map, database, sink):
        n = len(features)
        if n == 0:
            return
        lat = [None] * n
        lon = [None] * n
        refused = [None] * n  # why a feature has no point on the map datum
        for i, feature in enumerate(features):
            if not to_map.steps:
                refused[i] = f"the point could not be taken from its layer's CRS ({to_map.description})"
                continue
            point, why = point_of(feature.geometry())
            if point is None:
                refused[i] = why
                continue
            try:
                moved = to_map.move(point.x(), point.y())
            except QgsCsException as e:
                refused[i] = f"the point could not be taken from its layer's CRS ({e})"
                continue
            lon[i], lat[i] = _decimal(moved.x()), _decimal(moved.y())

        # Read as quadconv locate reads a point: the shortest decimals, a
        # minus sign for west, so an east longitude is no point of the grid.
        r = quadloc.latlong_to_offsets(
            np.array(lat, dtype=object),
            np.array(lon, dtype=object),
            east_positive=True,
            point_datum=to_map.point_datum,
            map_datum=to_map.map_datum,
        )
        ok = (r["status"] == 0) & np.array([why is None for why in refused])
        # An ok feature's message is its warning's, a refused one's its
        # status's (when the geometry did not refuse it already).
        texts = _Messages()
        noted = [None] * n  # an ok feature's message other than its warning's
        on_grid = ok & (r["warning"] == 0)
        # Texts as quadconv locate writes them: empty, not NULL, where there
        # is none; numbers NULL.
        cell = np.full(n, "", dtype=object)
        if on_grid.any():
            cell[on_grid] = quadloc.cell_id(r["zem"][on_grid])["cell_id"]
        name = None
        if database is not None:
            name = np.full(n, "", dtype=object)
            found = names_of(r["zem"][on_grid], database)
            name[on_grid] = found["name"]
            # An ok feature in a quad the database has no record of is told
            # so in its message, as quadconv tells it.
            unnamed = np.flatnonzero(on_grid)[found["status"] == quadloc.NOT_A_VALID_QUAD]
            for i in unnamed.tolist():
                noted[i] = quadloc.status_message(quadloc.NOT_A_VALID_QUAD)

        # Each result as a column of Python values, made once: indexing
        # NumPy arrays element by element would cost more than the rest.
        columns = []
        for key in NUMBER_FIELDS:
            kept = ok & np.isfinite(r[key])
            whole = np.where(kept, r[key], 0).astype(np.int64).tolist()
            columns.append([v if k else None for v, k in zip(whole, kept.tolist())])
        columns.append(cell.tolist())
        if name is not None:
            columns.append(name.tolist())
        columns.append(np.where(ok, "ok", "refused").tolist())
        columns.append(
            [
                why or note or texts[(flag, code)]
                for why, note, flag, code in zip(
                    refused, noted, ok.tolist(), np.where(ok, r["warning"], r["status"]).tolist()
                )
            ]
        )
        if to_map.operation is not None:
            columns.append([to_map.operation if k else "" for k in ok.tolist()])
            columns.append([to_map.accuracy if k else None for k in ok.tolist()])

        for feature, values in zip(features, zip(*columns)):
            out = QgsFeature(fields)
            out.setGeometry(feature.geometry())
            out.setAttributes(feature.attributes() + list(values))
            sink.addFeature(out, QgsFeatureSink.FastInsert)

"""What the three algorithms share: the map datum, the names' database, a
quad's or a section's polygon and fields, and the coordinate operation
that puts a layer's points on the map datum.

Every number comes from the quadloc module (its quad sheets, cell ids,
conversions and names); this file only makes QGIS objects of them.
"""

import os

import numpy as np
import quadloc
from qgis.core import (
    QgsCoordinateReferenceSystem,
    QgsCoordinateTransform,
    QgsCoordinateTransformContext,
    QgsDatumTransform,
    QgsFeature,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsPointXY,
    QgsProcessingAlgorithm,
    QgsProcessingException,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFile,
    QgsRectangle,
)
from qgis.PyQt.QtCore import QVariant

# The datums a grid can be read on, as quadconv's --map-datum names them:
# NAD 1927 for the quads of the grid's era, the default, or NAD 1983 for
# later maps.
MAP_DATUMS = (
    ("NAD 1927 (EPSG:4267)", "NAD 1927", "EPSG:4267"),
    ("NAD 1983 (EPSG:4269)", "NAD 1983", "EPSG:4269"),
)

# The part of the grid where the codes name quads (quadloc.in_extent), in
# east-positive degrees as QGIS takes them.
GRID_EXTENT = QgsRectangle(-80.75, 29.875, -68.25, 42.25)

# Every quad the codes name uniquely: rows 1 to 99, columns 0 to 99.
ALL_CODES = np.arange(100, 10000, dtype=np.float64)


class GridAlgorithm(QgsProcessingAlgorithm):
    """An algorithm of the provider, named by its class's ID, TITLE and
    HELP."""

    ID = TITLE = HELP = ""

    def name(self):
        return self.ID

    def displayName(self):  # noqa: N802
        return self.TITLE

    def shortHelpString(self):  # noqa: N802
        return self.HELP

    def createInstance(self):  # noqa: N802
        return type(self)()


def map_datum_parameter():
    return QgsProcessingParameterEnum(
        "MAP_DATUM", "Datum of the map (the grid is read on it)", options=[m[0] for m in MAP_DATUMS], defaultValue=0
    )


def map_datum(algorithm, parameters, context):
    """The map datum chosen: its name and CRS."""
    _, name, authid = MAP_DATUMS[algorithm.parameterAsEnum(parameters, "MAP_DATUM", context)]
    return name, QgsCoordinateReferenceSystem(authid)


def names_parameters(default_names=False):
    """Whether to add names, and from which database (the installed one when
    none is given)."""
    names = QgsProcessingParameterBoolean("NAMES", "Add the quads' names", defaultValue=default_names)
    database = QgsProcessingParameterFile(
        "DATABASE",
        "Quadrangle database (.mdb; the installed one when empty)",
        extension="mdb",
        optional=True,
    )
    return names, database


def database_path(algorithm, parameters, context):
    """The database named, or the installed one; refused when there is none."""
    path = algorithm.parameterAsFile(parameters, "DATABASE", context) or quadloc.INSTALLED_DATABASE
    if not path:
        raise QgsProcessingException("This build of quadloc has no quadrangle lookup, so no names")
    if not os.path.isfile(path):
        raise QgsProcessingException(f"No quadrangle database at {path}")
    return path


def names_of(codes, database):
    """quad_names of ZEM map codes: ``name`` (\"\" where the database has
    none) and ``status`` (NOT_A_VALID_QUAD there), read in one run of the
    database reader; a database that cannot be read fails the algorithm with
    the module's message."""
    if len(codes) == 0:
        return {"name": np.array([], dtype=object), "status": np.array([], dtype=np.uint8)}
    r = quadloc.quad_names(np.asarray(codes, dtype=np.float64), database)
    if np.any(r["status"] == quadloc.DATABASE_UNREADABLE):
        raise QgsProcessingException(r["message"] or quadloc.status_message(quadloc.DATABASE_UNREADABLE))
    return r


def quad_fields(sections, names, extra=()):
    """The fields of quadconv grid's features: zem, wq, usgs_cell_id, then
    section and quadrangle as the layer has them."""
    fields = QgsFields()
    fields.append(QgsField("zem", QVariant.Int))
    fields.append(QgsField("wq", QVariant.Int))
    fields.append(QgsField("usgs_cell_id", QVariant.String))
    if sections:
        fields.append(QgsField("section", QVariant.Int))
    if names:
        fields.append(QgsField("quadrangle", QVariant.String))
    for field in extra:
        fields.append(field)
    return fields


def rectangle(north, south, west, east):
    """The polygon of a quad or section whose edges are given in degrees
    north and west: its corners counter-clockwise from the south-west, the
    longitudes negated (exactly) as GIS layers write them.  The grid is a
    graticule, so on the map datum's own CRS four corners are its shape."""
    corners = [(-west, south), (-east, south), (-east, north), (-west, north)]
    return QgsGeometry.fromPolygonXY([[QgsPointXY(x, y) for x, y in corners + corners[:1]]])


def quad_feature(fields, sheet, i, section, name, extra=()):
    """Quad ``i`` of a quad_sheet result (section 0) or its section 1 to 9 as
    a feature of ``fields``; ``name`` None when the layer has no names."""
    edges = sheet["sections"][i, section - 1] if section else (
        sheet["north"][i], sheet["south"][i], sheet["west"][i], sheet["east"][i])
    feature = QgsFeature(fields)
    feature.setGeometry(rectangle(*(float(e) for e in edges)))
    values = [int(sheet["zem"][i]), int(sheet["wq"][i]), sheet["cell_id"][i]]
    if fields.indexOf("section") >= 0:
        values.append(section if section else None)
    if name is not None:
        values.append(name if name else None)
    feature.setAttributes(values + list(extra))
    return feature


def sheets(codes):
    """quad_sheet of ``codes`` with the codes beside its results."""
    sheet = quadloc.quad_sheet(np.asarray(codes, dtype=np.float64))
    sheet["zem"] = np.asarray(codes)
    return sheet


# The datum PROJ goes through between two others when it knows no direct
# transformation it can run, as the tool's own datum step finds one.
HUB_CRS = "EPSG:4326"


def _best_operation(source_crs, target_crs):
    """The most accurate operation PROJ can run from one CRS to the other
    whose area covers the whole grid (the first of equals, in PROJ's order),
    or None.  An accuracy PROJ does not know (its ballpark offset's) is no
    accuracy."""
    candidates = [
        op
        for op in QgsDatumTransform.operations(source_crs, target_crs)
        if op.isAvailable and op.accuracy >= 0 and op.bounds.contains(GRID_EXTENT)
    ]
    return min(candidates, key=lambda op: op.accuracy) if candidates else None


# The datums the tool's own datum step moves points between, by their
# geographic CRS, as the module names them.
STEP_DATUMS = {"EPSG:4267": "NAD27", "EPSG:4269": "NAD83", "EPSG:4326": "WGS84"}


class MapTransform:
    """How a layer's points come to the map datum, as quadconv locate takes
    them there.

    A layer on NAD 1927, NAD 1983 or WGS 84 (any CRS of theirs: latitude and
    longitude, UTM, a state plane) has its points put on latitude and
    longitude of its own datum by QGIS (a projection's inverse, no datum
    change), and then moved by the module's datum step (``point_datum``),
    the tool's one operation between the two, named once.

    A transformation chosen in the project's settings is QGIS's, and used as
    it is; so is one for a layer on another datum.  There QGIS alone would
    take PROJ's first operation between the datums wherever it lies (for
    WGS 84 to NAD 1927 one for Canada, 20 m), so this takes, as the datum
    step does, the most accurate operation PROJ can run that covers the
    whole grid, or two through WGS 84 when there is none.  PROJ's ballpark
    offset, which moves no point, is never one: with nothing else there is
    no transform, and every feature is refused.
    """

    def __init__(self, source_crs, map_crs, context):
        self.description = ""
        self.steps = []  # QgsCoordinateTransforms, applied in order
        # The module's datum step: the points' datum, by the module's name,
        # None when QGIS moves them to the map datum (or nothing does).
        self.point_datum = None
        self.map_datum = STEP_DATUMS[map_crs.authid()]
        # The datum shift made, by PROJ's name, and its accuracy in metres
        # (None when unknown); None for a layer on the map datum's own.
        self.operation = None
        self.accuracy = None
        transform_context = context.transformContext()
        if not source_crs.isValid():
            self.description = "the layer has no coordinate reference system"
            return
        route = f"{source_crs.authid() or source_crs.userFriendlyIdentifier()} to {map_crs.authid()}"
        geographic = source_crs.geographicCrsAuthId()
        if transform_context.hasTransform(source_crs, map_crs):
            self.steps = [QgsCoordinateTransform(source_crs, map_crs, transform_context)]
            details = self.steps[0].instantiatedCoordinateOperationDetails()
            self.operation = details.name
            self.accuracy = details.accuracy if details.accuracy >= 0 else None
            self.description = f"{route} by {details.name} (the project's choice)"
            return
        if geographic in STEP_DATUMS:
            own = QgsCoordinateReferenceSystem(geographic)
            if geographic != map_crs.authid():
                try:
                    step = quadloc.latlong_to_offsets(
                        np.nan, np.nan, point_datum=STEP_DATUMS[geographic], map_datum=self.map_datum
                    )["datum"]
                except quadloc.DatumUnavailable as e:
                    self.description = f"{route}: {e}"
                    return
                self.point_datum = STEP_DATUMS[geographic]
                self.operation, self.accuracy = step["operation"], step["accuracy_m"]
                self.description = f"{route}: {step['report']}"
            else:
                self.description = f"{route}: the map's own datum"
            self.steps = [QgsCoordinateTransform(source_crs, own, transform_context)]
            return
        legs = [(source_crs, map_crs, _best_operation(source_crs, map_crs))]
        if legs[0][2] is None:
            hub = QgsCoordinateReferenceSystem(HUB_CRS)
            legs = [(source_crs, hub, _best_operation(source_crs, hub)), (hub, map_crs, _best_operation(hub, map_crs))]
        if any(op is None for _, _, op in legs):
            self.description = (
                f"PROJ has no transformation for {route} here that covers the grid "
                "(only its ballpark offset, which moves no point)"
            )
            return
        for source, target, op in legs:
            pinned = QgsCoordinateTransformContext(transform_context)
            pinned.addCoordinateOperation(source, target, op.proj)
            step = QgsCoordinateTransform(source, target, pinned)
            step.setAllowFallbackTransforms(False)
            self.steps.append(step)
        self.operation = " + ".join(op.name for _, _, op in legs)
        self.accuracy = sum(op.accuracy for _, _, op in legs)
        self.description = f"{route} by {self.operation}, accuracy {self.accuracy:g} m"

    def move(self, x, y):
        """A point of the layer as latitude and longitude (x east-positive
        longitude, y latitude), on the map datum or, when the module's datum
        step moves it there, on its own; QgsCsException when PROJ cannot
        move it."""
        point = QgsPointXY(x, y)
        for step in self.steps:
            point = step.transform(point)
        return point

"""QGIS plugin Quad grid: the quadloc module's grid in QGIS's Processing
toolbox (points located on the 7.5-minute quad grid, the grid as a layer,
a quad found by code, cell id or name)."""


def classFactory(iface):  # noqa: N802 (QGIS's name)
    from .plugin import QuadGridPlugin

    return QuadGridPlugin(iface)

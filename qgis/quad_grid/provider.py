"""The Processing provider "Quad grid" and its three algorithms."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from .find_quad import FindQuad
from .grid_layer import QuadGridLayer
from .locate import LocatePoints


class QuadGridProvider(QgsProcessingProvider):
    def id(self):
        return "quadgrid"

    def name(self):
        return "Quad grid"

    def longName(self):  # noqa: N802
        return "Quad grid (7.5-minute quadrangles)"

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def loadAlgorithms(self):  # noqa: N802
        for algorithm in (LocatePoints(), QuadGridLayer(), FindQuad()):
            self.addAlgorithm(algorithm)

"""The plugin's entry: it only adds the Processing provider, also for
qgis_process, which calls initProcessing without a window."""

from qgis.core import QgsApplication

from .provider import QuadGridProvider


class QuadGridPlugin:
    def __init__(self, iface):
        self.iface = iface
        self.provider = None

    def initProcessing(self):  # noqa: N802
        if self.provider is None:
            self.provider = QuadGridProvider()
            QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):  # noqa: N802
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None

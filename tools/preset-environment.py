#!/usr/bin/env python3
"""Prints, as shell export lines, the environment that a test preset of
CMakePresets.json sets, so the scripts that run ctest on a folder of their
choosing (ctest --preset would run it in the preset's own folder) run the
tests with the preset's settings.  Usage: preset-environment.py NAME."""

import json
import os
import shlex
import sys


def main() -> int:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
        presets = json.load(f)
    for preset in presets.get("testPresets", []):
        if preset.get("name") == sys.argv[1]:
            for name, value in preset.get("environment", {}).items():
                print(f"export {name}={shlex.quote(value.replace('${sourceDir}', root))}")
            return 0
    print(f"preset-environment: no test preset {sys.argv[1]}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())

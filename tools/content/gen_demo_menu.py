#!/usr/bin/env python3
"""Writes the demo scene's menu of interface pieces into assets/scenes/demo (replacing the
objects it wrote before, keeping the rest of the scene) and the flying coin's template
(assets/ui/DemoCoin).

    python3 tools/content/gen_demo_menu.py

The menu shows a score counting, a gauge filling over two levels, coins flying to a counter, a
button whose label shrinks to fit its German text, a hold button and localized labels; the
DemoMenu component drives it and L cycles the language in development builds.
"""

import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"
NAMES = ["Localization", "EventSystem", "UIPools", "DemoCanvas"]

PANEL = "#1E2B44E6"
ROW = "#2F4166FF"
ACCENT = "#FFB020FF"
GREEN = "#3CC864FF"


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def obj(name, components, children=(), active=True):
    o = {"name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite="icons/rounded_box", sliced=True, raycast=True):
    c = {"type": "UIImage", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced:
        c["imageType"] = "Sliced"
    return c


def label(size, alignment="MiddleLeft", rich=False, wrap=False, color="#FFFFFFFF"):
    return {"type": "RichText" if rich else "Text", "fontSize": size, "alignment": alignment, "wrap": wrap,
            "autoSize": True, "fontSizeMin": 20, "fontSizeMax": size, "shadow": True, "color": color,
            "raycastTarget": False}


def localized(name, key, amin, amax, size, alignment="MiddleLeft", wrap=False, pos=(0, 0), sz=(0, 0)):
    return obj(name, [rect(amin, amax, pos, sz), label(size, alignment, wrap=wrap), {"type": "TextWrapper"},
                      {"type": "LocalizedText", "key": key}])


def row(name, y, key, value_components, value_children=()):
    """A row of the panel: a caption on the left, a value on the right."""
    return obj(name, [rect((0.05, y), (0.95, y + 0.13)), image(ROW, raycast=False)], [
        localized("Caption", key, (0.04, 0.1), (0.5, 0.9), 52),
        *value_children,
        obj("Value", value_components),
    ])


def menu():
    score = row("Score", 0.70, "demo_counter", [
        rect((0.55, 0.1), (0.96, 0.9)), label(64, "MiddleRight"), {"type": "TextWrapper"},
        {"type": "UIIncrementableCounter", "incDuration": 2.5, "delay": 0.2,
         "text": {"ref": "DemoCanvas/Menu/Score/Value", "component": "TextWrapper"}},
    ])
    gauge = obj("Gauge", [rect((0.05, 0.54), (0.95, 0.67)), image(ROW, raycast=False)], [
        localized("Caption", "demo_gauge", (0.04, 0.5), (0.62, 0.95), 44),
        obj("Level", [rect((0.64, 0.5), (0.96, 0.95)), label(44, "MiddleRight", color=ACCENT),
                      {"type": "TextWrapper"}]),
        obj("Bar", [rect((0.04, 0.12), (0.96, 0.45)), image("#101828FF", raycast=False),
                    {"type": "UIIncrementableGauge", "gaugeRect": {"ref": "DemoCanvas/Menu/Gauge/Bar/Fill"}, "x": True, "smoothLevelUp": True,
                     "incSpeed": 0.5, "levelincSpeed": 0.8}], [
            obj("Fill", [rect((0, 0), (0, 1)), image(GREEN, raycast=False)]),
        ]),
    ])
    # The coin total and the flying coins share this row's frame (centred anchors).
    coins = obj("Coins", [rect((0.05, 0.38), (0.95, 0.51)), image(ROW, raycast=False)], [
        localized("Caption", "demo_coins", (0.04, 0.1), (0.5, 0.9), 52),
        obj("Value", [rect((0.5, 0.5), (0.5, 0.5), (230, 0), (340, 100)), label(64, "MiddleRight", rich=True),
                      {"type": "TextWrapper"},
                      {"type": "UIIncrementableCounter", "incDuration": 0.3, "localized": True,
                       "strFormat": "coins_format",
                       "text": {"ref": "DemoCanvas/Menu/Coins/Value", "component": "TextWrapper"}}]),
    ])
    speed = obj("Speed", [rect((0.05, 0.245), (0.46, 0.355)), image(ACCENT), {"type": "Button"}], [
        localized("Label", "demo_speed", (0.06, 0.08), (0.94, 0.92), 56, "MiddleCenter", wrap=True),
    ])
    hold = obj("Hold", [rect((0.54, 0.245), (0.95, 0.355)), image(GREEN), {"type": "UIHoldButton", "holdDuration": 1.0}], [
        localized("Label", "demo_hold", (0.06, 0.08), (0.94, 0.92), 48, "MiddleCenter", wrap=True),
    ])
    return obj("Menu", [rect((0.04, 0.03), (0.96, 0.60)), image(PANEL, raycast=False), {"type": "UIMenuBase"}], [
        localized("Title", "demo_title", (0.05, 0.86), (0.95, 0.97), 72, "MiddleCenter"),
        score, gauge, coins, speed, hold,
        localized("Footer", "demo_language", (0.05, 0.05), (0.95, 0.2), 40, "MiddleCenter", wrap=True),
    ])


def ui_objects():
    return [
        obj("Localization", [{"type": "LocalizationManager", "localesList": {"asset": "locales/LocalesList"},
                              "autoSetLang": True}]),
        obj("EventSystem", [{"type": "EventSystem"}]),
        obj("UIPools", [{"type": "PoolsManager", "preloadPrefabs": [{"prefab": {"asset": "ui/DemoCoin"},
                                                                     "preloadCount": 8}]}]),
        obj("DemoCanvas", [
            {"type": "RectTransform"},
            {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0},
            {"type": "UIMenusController", "defaultMenu": {"ref": "DemoCanvas/Menu", "component": "UIMenuBase"}},
            {"type": "DemoMenu", "coinPrefab": {"asset": "ui/DemoCoin"}, "cycleSeconds": 6},
        ], [menu()]),
    ]


def coin_template():
    return {
        "type": "Template",
        "name": "DemoCoin",
        "components": [
            rect((0.5, 0.5), (0.5, 0.5), size=(72, 72)),
            {"type": "UIImage", "sprite": "icons/coin", "raycastTarget": False},
            {"type": "PooledObject"},
            {"type": "UIMoveToTarget", "animDuration": 0.8, "autoStart": False, "destroyOnEnd": True,
             "xCurve": {"keys": [[0, 0], [1, 1]]}, "yCurve": {"keys": [[0, 0], [0.6, 1.08], [1, 1]]}},
        ],
    }


def main():
    scene_path = ASSETS / "scenes" / "demo.json"
    scene = json.loads(scene_path.read_text())
    scene["objects"] = [o for o in scene["objects"] if o.get("name") not in NAMES] + ui_objects()
    scene_path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    coin = ASSETS / "ui" / "DemoCoin.json"
    coin.parent.mkdir(parents=True, exist_ok=True)
    coin.write_text(json.dumps(coin_template(), indent=2) + "\n")
    print("demo menu written into scenes/demo, coin template ui/DemoCoin")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the run's screens into the game scene (its Localization and UI objects, replacing the
ones written before and keeping the rest of the scene), their show and hide animations and the
flying coin's template (assets/ui/).

    python3 tools/content/gen_screens.py

Run it after the other generators that write the game scene (gen_run_content.py, gen_meta.py,
gen_services.py): it only adds the interface. The canvas matches the reference height, so a
portrait phone from 9:16 to 9:21 gets a narrower canvas (down to some 820 units) and a landscape
window a wider one: everything is anchored to an edge or the centre and at most 760 units wide.
"""

import json

from gen_demo_menu import ASSETS, obj, rect

NAMES = ["Localization", "UI"]

PANEL = "#1E2B44E6"
DIM = "#0A0F1AB0"
ACCENT = "#FFB020FF"
GREEN = "#3CC864FF"
RED = "#E5484DFF"
WHITE = "#FFFFFFFF"


def at(ax, ay, pos, size):
    """A box of a fixed size anchored at one point of its parent."""
    return rect((ax, ay), (ax, ay), pos, size)


def image(color, sprite="icons/rounded_box", raycast=False):
    return {"type": "UIImage", "sprite": sprite, "color": color, "raycastTarget": raycast, "imageType": "Sliced"}


def label(size, alignment="MiddleCenter", rich=False, color=WHITE, wrap=False):
    return {"type": "RichText" if rich else "Text", "fontSize": size, "alignment": alignment, "wrap": wrap,
            "autoSize": True, "fontSizeMin": 24, "fontSizeMax": size, "shadow": True,
            "shadowColor": "#000000B0", "shadowOffset": [4, -4], "color": color, "raycastTarget": False}


def text(name, key, box, size, alignment="MiddleCenter", color=WHITE, wrap=False, active=True):
    return obj(name, [box, label(size, alignment, color=color, wrap=wrap), {"type": "TextWrapper"},
                      {"type": "LocalizedText", "key": key}], active=active)


def counter(path, name, box, size, fmt="", localized=False, rich=False, inc=0.6, delay=0.0, alignment="MiddleCenter",
            color=WHITE):
    c = {"type": "UIIncrementableCounter", "incDuration": inc, "delay": delay,
         "text": {"ref": path + "/" + name, "component": "TextWrapper"}}
    if fmt:
        c["strFormat"] = fmt
        c["localized"] = localized
    return obj(name, [box, label(size, alignment, rich=rich, color=color), {"type": "TextWrapper"}, c])


def button(name, key, box, color, target, operation, size=64, component=None):
    return obj(name, [box, image(color, raycast=True), {
        "type": "Button",
        "onClick": [{"target": {"ref": target}, "component": component, "operation": operation}],
    }], [text("Label", key, rect((0.06, 0.1), (0.94, 0.9)), size)])


def animated(menu_path):
    """What a screen needs to animate in and out: a canvas group and the screen animator."""
    # Real time: a screen shown over a frozen run (quit confirmation, pause) still animates in.
    return [{"type": "CanvasGroup"},
            {"type": "Animator", "runtimeAnimatorController": {"asset": "ui/anim/Screen"},
             "updateMode": "UnscaledTime"}], \
        {"animator": {"ref": menu_path, "component": "Animator"}}


def gauge(name, box, fill, color):
    return obj(name, [box, image("#101828D0"),
                      {"type": "UIIncrementableGauge", "gaugeRect": {"ref": fill}, "x": True,
                       "incSpeed": 1.5, "decSpeed": 1.5}],
               [obj("Fill", [rect((0, 0), (0, 1)), image(color)])])


def core_game():
    p = "UI/CoreGame"
    anim, menu_anim = animated(p)
    marker = obj("MarkerTemplate", [at(0.5, 0.5, (0, 0), (60, 40)), image("#FFFFFF40"),
                                    {"type": "Animator", "runtimeAnimatorController": {"asset": "ui/anim/Section"}},
                                    {"type": "UISection", "anim": {"ref": p + "/Strip/MarkerTemplate", "component": "Animator"}}],
                 [obj("Lit", [rect((0.1, 0.15), (0.9, 0.85)), image(GREEN)])], active=False)
    start = obj("Start", [rect((0, 0), (0, 1), (36, 0), (72, 0)), image(ACCENT),
                          {"type": "UISection", "levelTxt": {"ref": p + "/Strip/Start/Number", "component": "TextWrapper"},
                           "levelCont": {"ref": p + "/Strip/Start/Number"}}],
                [obj("Number", [rect((0, 0), (1, 1)), label(40), {"type": "TextWrapper"}], active=False)])
    strip = obj("Strip", [at(0.5, 1, (0, -330), (680, 44)),
                          {"type": "UILevelSectionsProgression",
                           "startSection": {"ref": p + "/Strip/Start", "component": "UISection"},
                           "sectionPrefab": {"ref": p + "/Strip/MarkerTemplate", "component": "UISection"},
                           "sectionsCont": {"ref": p + "/Strip/Markers"}}],
                [start, obj("Markers", [rect((0, 0), (1, 1), (45, 0), (-90, 0))]), marker])
    prompt = lambda name, key: text(name, key, at(0.5, 0.5, (0, -260), (760, 140)), 96, color=ACCENT, active=False)
    return obj("CoreGame", [rect((0, 0), (1, 1)), *anim, {"type": "UICoreGame", **menu_anim,
        "level": {"ref": p + "/Level", "component": "UIIncrementableCounter"},
        "score": {"ref": p + "/Score", "component": "UIIncrementableCounter"},
        "sectionsProgression": {"ref": p + "/Strip", "component": "UILevelSectionsProgression"},
        "progressionGauge": {"ref": p + "/Progress", "component": "UIIncrementableGauge"},
        "quitConfirmPopup": {"ref": "UI/QuitConfirm", "component": "UIConfirmPopup"},
        "keepPressed": {"ref": p + "/KeepPressing"}, "keepHold": {"ref": p + "/KeepHolding"},
        "release": {"ref": p + "/Release"}}], [
        counter(p, "Level", at(0, 1, (190, -70), (320, 90)), 60, "level_format", True, inc=0.01,
                alignment="MiddleLeft"),
        counter(p, "Score", at(0.5, 1, (0, -190), (700, 150)), 130, inc=0.3),
        gauge("Progress", at(0.5, 1, (0, -285), (680, 30)), p + "/Progress/Fill", GREEN),
        strip,
        button("Quit", "pause_quit", at(0, 1, (80, -170), (110, 90)), "#FFFFFF30", p, "TryQuit", 48, component="UICoreGame"),
        prompt("KeepPressing", "keep_pressing"),
        prompt("KeepHolding", "keep_holding"),
        prompt("Release", "release"),
        combo(p),
    ], active=False)


def combo(screen):
    """The combo label: follows the runner on screen, pops at each score that adds to it and fades
    out between them (hidden until the first score)."""
    p = screen + "/Combo"
    return obj("Combo", [at(0.5, 0.5, (0, 0), (420, 130)), {"type": "CanvasGroup", "alpha": 0},
                         {"type": "Animator", "runtimeAnimatorController": {"asset": "ui/anim/Combo"}},
                         {"type": "UICombo", "anim": {"ref": p, "component": "Animator"},
                          "counter": {"ref": p + "/Value", "component": "UIIncrementableCounter"},
                          "coreController": {"ref": "Level/Run", "component": "CoreController"}}], [
        # A number needs no translation.
        counter(p, "Value", rect((0, 0), (1, 1)), 90, "+{0}", inc=0.15, color=ACCENT),
    ])


def victory():
    p = "UI/Victory"
    anim, menu_anim = animated(p)
    return obj("Victory", [rect((0, 0), (1, 1)), image(DIM), *anim, {"type": "UIVictory", **menu_anim,
        "scoreCounter": {"ref": p + "/Panel/Coins", "component": "UIIncrementableCounter"},
        "levelCounter": {"ref": p + "/Panel/Level", "component": "UIIncrementableCounter"},
        "continueCoins": {"ref": p + "/Panel/Collect"}, "continueNoCoins": {"ref": p + "/Panel/Continue"},
        "currencyMultiplierGaugeButton": {"ref": p + "/Panel/Multiply", "component": "UIValueForGaugeMultiply"},
        "collectDuration": 0.6}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 1100)), image(PANEL)], [
            text("Title", "victory", at(0.5, 1, (0, -110), (700, 150)), 100, color=ACCENT),
            counter(p + "/Panel", "Level", at(0.5, 1, (0, -230), (600, 80)), 56, "level_format", True, inc=0.01),
            counter(p + "/Panel", "Coins", at(0.5, 0.5, (0, 160), (640, 170)), 130, "coins_format", True,
                    rich=True, inc=1.2, delay=0.3),
            multiply_button(p + "/Panel/Multiply"),
            button("Collect", "collect", at(0.5, 0, (0, 150), (520, 150)), GREEN, p, "CollectAndContinue", component="UIVictory"),
            button("Continue", "continue", at(0.5, 0, (0, 150), (520, 150)), GREEN, p, "Continue", component="UIVictory"),
        ]),
    ], active=False)


def multiply_button(p):
    return obj("Multiply", [at(0.5, 0.5, (0, -130), (640, 250)), image(ACCENT, raycast=True),
                            {"type": "Button", "onClick": [{"target": {"ref": p}, "component": "UIValueForGaugeMultiply",
                                                            "operation": "ButtonTapped"}]},
                            {"type": "UIGaugeMultiply", "cursor": {"ref": p + "/Bar/Cursor"},
                             "valueMultiplyWithTime": {"keys": [[0, 2], [0.4, 3], [0.5, 5], [0.6, 3], [1, 2]]},
                             "moveDelta": [560, 0, 0], "moveCurve": {"keys": [[0, 0], [1, 1]]}, "moveDuration": 0.8},
                            {"type": "UIValueForGaugeMultiply", "gaugeMultiply": {"ref": p, "component": "UIGaugeMultiply"},
                             "multiplier": {"ref": p + "/Times", "component": "UIIncrementableCounter"},
                             "counter": {"ref": p + "/Amount", "component": "UIIncrementableCounter"},
                             "button": {"ref": p, "component": "Button"}}], [
        obj("Bar", [at(0.5, 1, (0, -50), (580, 50)), image("#101828D0")], [
            obj("Low", [rect((0, 0), (0.4, 1)), image("#3CC86480")]),
            obj("High", [rect((0.4, 0), (0.6, 1)), image("#E5484DC0")]),
            obj("Cursor", [at(0, 0.5, (10, 0), (20, 70)), image(WHITE)]),
        ]),
        counter(p, "Times", at(0.5, 0.5, (-160, -30), (260, 100)), 72, "claim_multiplied", True, inc=0.01),
        counter(p, "Amount", at(0.5, 0.5, (150, -30), (300, 100)), 72, "coins_format", True, rich=True, inc=0.1),
    ], active=False)


def game_over():
    p = "UI/GameOver"
    anim, menu_anim = animated(p)
    return obj("GameOver", [rect((0, 0), (1, 1)), image(DIM), *anim, {"type": "UIGameOver", **menu_anim,
        "retryCont": {"ref": p + "/Panel/Retry"}, "respawnCont": {"ref": p + "/Panel/Respawn"},
        "respawnGauge": {"ref": p + "/Panel/Respawn/Countdown", "component": "UIIncrementableGauge"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 900)), image(PANEL)], [
            text("Title", "game_over", at(0.5, 1, (0, -130), (700, 170)), 120, color=RED),
            obj("Retry", [rect((0, 0), (1, 1))], [
                button("Button", "retry", at(0.5, 0, (0, 170), (520, 150)), GREEN, p, "Quit", component="UIGameOver"),
            ], active=False),
            obj("Respawn", [rect((0, 0), (1, 1))], [
                gauge("Countdown", at(0.5, 0.5, (0, 40), (560, 40)), p + "/Panel/Respawn/Countdown/Fill", ACCENT),
                button("Revive", "revive", at(0.5, 0, (0, 300), (520, 150)), ACCENT, p, "Revive", component="UIGameOver"),
                button("NoThanks", "no_thanks", at(0.5, 0, (0, 120), (420, 110)), "#FFFFFF30", p, "NoThanks", 48, component="UIGameOver"),
            ], active=False),
        ]),
    ], active=False)


def confirm_popup():
    p = "UI/QuitConfirm"
    anim, menu_anim = animated(p)
    return obj("QuitConfirm", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {"type": "UIConfirmPopup", **menu_anim,
        "confirmButton": {"ref": p + "/Panel/Yes", "component": "Button"},
        "cancelButton": {"ref": p + "/Panel/No", "component": "Button"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (720, 520)), image(PANEL)], [
            text("Title", "quit_confirm", at(0.5, 1, (0, -140), (660, 180)), 80, wrap=True),
            obj("Yes", [at(0.5, 0, (-170, 110), (300, 140)), image(RED, raycast=True), {"type": "Button"}],
                [text("Label", "yes", rect((0.06, 0.1), (0.94, 0.9)), 64)]),
            obj("No", [at(0.5, 0, (170, 110), (300, 140)), image(GREEN, raycast=True), {"type": "Button"}],
                [text("Label", "no", rect((0.06, 0.1), (0.94, 0.9)), 64)]),
        ]),
    ], active=False)


def hud():
    p = "UI/Hud"
    return obj("Hud", [rect((0, 0), (1, 1)), {"type": "UIHud", "uiCoins": {"ref": p, "component": "UICoins"}},
                       {"type": "UICoins",
                        "coinsCounter": {"ref": p + "/Total", "component": "UIIncrementableCounter"},
                        "poppingCurrencyPrefab": {"asset": "ui/Coin", "component": "UIMoveToTarget"},
                        "currencyTargetPos": {"ref": p + "/Popping/Target"},
                        "poppingCont": {"ref": p + "/Popping"},
                        "maxPoppingCoins": 25, "minPoppinCoinDT": 0.06, "maxPoppingCoinGroupDuration": 0.8,
                        "maxPoppingCoinGroupDelta": [0.8, 0.8, 0.0],
                        "collectCoinSFX": {"clip": {"asset": "sounds/coin"}},
                        "collectCoinDoneSFX": {"clip": {"asset": "sounds/coin"}}}], [
        obj("Bar", [at(1, 1, (-190, -70), (330, 96)), image("#00000060")]),
        counter(p, "Total", at(1, 1, (-190, -70), (300, 90)), 60, "coins_format", True, rich=True, inc=0.5,
                delay=0.7, alignment="MiddleRight"),
        obj("Popping", [rect((0, 0), (1, 1))], [
            obj("Target", [at(1, 1, (-70, -70), (10, 10))]),
        ]),
    ])


def pause_panel():
    """Over a run frozen while the game was away: a tap anywhere (or the back key) hides it, and
    the run pause on the root resumes the run when it goes."""
    p = "UI/Paused"
    anim, menu_anim = animated(p)
    return obj("Paused", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim,
                          {"type": "UIMenu", **menu_anim, "hideOnBack": True},
                          {"type": "Button", "onClick": [{"target": {"ref": p}, "component": "UIMenu",
                                                          "operation": "Hide"}]}], [
        text("Title", "paused", at(0.5, 0.5, (0, 90), (760, 170)), 120, color=ACCENT),
        text("Hint", "tap_to_resume", at(0.5, 0.5, (0, -70), (760, 100)), 60),
    ], active=False)


def ui_objects():
    return [
        obj("Localization", [{"type": "LocalizationManager", "localesList": {"asset": "locales/LocalesList"},
                              "autoSetLang": True}]),
        obj("UI", [
            {"type": "RectTransform"},
            {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1, "fitSafeArea": True},
            {"type": "UIMenusController"},
            {"type": "UIRootController", "appController": {"ref": "App", "component": "AppController"},
             "coreGame": {"ref": "UI/CoreGame", "component": "UICoreGame"},
             "gameOver": {"ref": "UI/GameOver", "component": "UIGameOver"},
             "victory": {"ref": "UI/Victory", "component": "UIVictory"},
             "hud": {"ref": "UI/Hud"}},
            {"type": "UIRunPause", "appController": {"ref": "App", "component": "AppController"},
             "pausePanel": {"ref": "UI/Paused", "component": "UIMenu"},
             "audioManager": {"ref": "Audio", "component": "AudioManager"}},
        ], [core_game(), victory(), game_over(), hud(), confirm_popup(), pause_panel()]),
    ]


def merged(old, new):
    """The UI object as this script writes it, keeping what other generators added to it: their
    children and their fields on the components both write."""
    if old is None:
        return new
    mine = {c["name"] for c in new.get("children", [])}
    # What others put before these stays before them, the rest after (drawing order).
    theirs = old.get("children", [])
    first = next((i for i, c in enumerate(theirs) if c.get("name") in mine), len(theirs))
    before = [c for c in theirs[:first] if c.get("name") not in mine]
    after = [c for c in theirs[first:] if c.get("name") not in mine]
    children = before + new.get("children", []) + after
    kept = {c["type"]: c for c in old.get("components", [])}
    components = [{**kept.get(c["type"], {}), **c} for c in new["components"]]
    types = {c["type"] for c in new["components"]}
    components += [c for c in old.get("components", []) if c["type"] not in types]
    return {**new, "components": components, "children": children}


def clip(length, curves, events=()):
    return {"type": "AnimationClip", "length": length, "loop": False, "events": list(events),
            "curves": [{"path": path, "property": prop, "curve": {"keys": keys}} for path, prop, keys in curves]}


def show_hide_controller(show, hide):
    """An animator controller with "Show" and "Hide" triggers playing the two clip assets named."""
    return {"type": "AnimatorController",
            "parameters": [{"name": "Show", "kind": "Trigger"}, {"name": "Hide", "kind": "Trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": "Shown",
                        "anyStateTransitions": [
                            {"destinationState": "Show", "conditions": [{"mode": "If", "parameter": "Show"}],
                             "duration": 0},
                            {"destinationState": "Hide", "conditions": [{"mode": "If", "parameter": "Hide"}],
                             "duration": 0}],
                        "states": [{"name": "Shown"},
                                   {"name": "Show", "motion": {"asset": show}},
                                   {"name": "Hide", "motion": {"asset": hide}}]}]}


def screen_animations():
    show = clip(0.25, [("", "CanvasGroup.alpha", [[0, 0], [0.2, 1]]),
                       ("", "localScale.x", [[0, 0.9], [0.18, 1.03], [0.25, 1]]),
                       ("", "localScale.y", [[0, 0.9], [0.18, 1.03], [0.25, 1]])])
    hide = clip(0.2, [("", "CanvasGroup.alpha", [[0, 1], [0.2, 0]]),
                      ("", "localScale.x", [[0, 1], [0.2, 0.92]]),
                      ("", "localScale.y", [[0, 1], [0.2, 0.92]])],
                [{"time": 0.2, "functionName": "DisableNow"}])
    controller = show_hide_controller("ui/anim/screen_show", "ui/anim/screen_hide")
    section = {"type": "AnimatorController",
               "parameters": [{"name": "Current", "kind": "Bool"}, {"name": "Complete", "kind": "Bool"}],
               "layers": [{"name": "Base Layer", "defaultState": "Ahead", "states": [
                   {"name": "Ahead", "motion": {"asset": "ui/anim/section_ahead"},
                    "transitions": [{"destinationState": "Done", "conditions": [{"mode": "If", "parameter": "Complete"}],
                                     "duration": 0}]},
                   {"name": "Done", "motion": {"asset": "ui/anim/section_done"},
                    "transitions": [{"destinationState": "Ahead",
                                     "conditions": [{"mode": "IfNot", "parameter": "Complete"}], "duration": 0}]}]}]}
    # Each score restarts the pop; the label then stays a moment and fades out.
    combo_show = clip(1.4, [("", "CanvasGroup.alpha", [[0, 1], [0.9, 1], [1.4, 0]]),
                            ("", "localScale.x", [[0, 1.4], [0.12, 0.95], [0.2, 1]]),
                            ("", "localScale.y", [[0, 1.4], [0.12, 0.95], [0.2, 1]])])
    combo = {"type": "AnimatorController", "parameters": [{"name": "Show", "kind": "Trigger"}],
             "layers": [{"name": "Base Layer", "defaultState": "Idle",
                         "anyStateTransitions": [
                             {"destinationState": "Show", "conditions": [{"mode": "If", "parameter": "Show"}],
                              "duration": 0}],
                         "states": [{"name": "Idle"}, {"name": "Show", "motion": {"asset": "ui/anim/combo_show"}}]}]}
    return {
        "ui/anim/combo_show": combo_show,
        "ui/anim/Combo": combo,
        "ui/anim/screen_show": show,
        "ui/anim/screen_hide": hide,
        "ui/anim/Screen": controller,
        "ui/anim/section_ahead": clip(0.1, [("Lit", "localScale.x", [[0, 0], [0.1, 0]])]),
        "ui/anim/section_done": clip(0.15, [("Lit", "localScale.x", [[0, 0], [0.15, 1]])]),
        "ui/anim/Section": section,
    }


def coin_template():
    return {
        "type": "Template",
        "name": "Coin",
        "components": [
            at(0.5, 0.5, (0, 0), (80, 80)),
            {"type": "UIImage", "sprite": "icons/coin", "raycastTarget": False},
            {"type": "PooledObject"},
            {"type": "UIMoveToTarget", "animDuration": 0.7, "autoStart": False, "destroyOnEnd": True,
             "xCurve": {"keys": [[0, 0], [1, 1]]}, "yCurve": {"keys": [[0, 0], [0.5, 0.75], [1, 1]]}},
        ],
    }


def write(name, data):
    path = ASSETS / (name + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def add_screens(scene):
    """The scene with this script's objects in place of the ones it wrote before."""
    old = {o.get("name"): o for o in scene["objects"]}
    scene["objects"] = [o for o in scene["objects"] if o.get("name") not in NAMES] + [
        merged(old.get(o["name"]), o) if o["name"] == "UI" else o for o in ui_objects()]
    pools = next((o for o in scene["objects"] if o.get("name") == "Pools"), None)
    if pools is not None:
        manager = next(c for c in pools["components"] if c["type"] == "PoolsManager")
        preload = [p for p in manager.get("preloadPrefabs", []) if p["prefab"].get("asset") != "ui/Coin"]
        preload.append({"prefab": {"asset": "ui/Coin", "component": "PooledObject"}, "preloadCount": 25})
        manager["preloadPrefabs"] = preload
    return scene


def main():
    scene_path = ASSETS / "scenes" / "game.json"
    scene = add_screens(json.loads(scene_path.read_text()))
    scene_path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    for name, data in screen_animations().items():
        write(name, data)
    write("ui/Coin", coin_template())
    print("screens written into scenes/game, their animations under ui/anim, coin template ui/Coin")


if __name__ == "__main__":
    main()

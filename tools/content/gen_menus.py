#!/usr/bin/env python3
"""Writes the between-runs menus into the game scene's UI object: the main menu with the upgrade
shop, the settings with their hidden debug entry, the debug panel and the quit-the-game question,
replacing the ones written before; also the upgrade button's template and animations (assets/ui/)
and the upgrades' pictures (meta/UpgradableDef).

    python3 tools/content/gen_menus.py

Run it after gen_screens.py, which writes the UI object anew. The canvas is 1920 units high in
every window: the main menu keeps its pieces to the top (titles, counters) and the bottom (play
button, shop) within 780 units of width, so portrait phones from 9:16 to 9:21 and a landscape
window all fit it. The debug lock keeps a salted hash of its password (print a new line with
`wreckway --hash-debug-password`).
"""

import json

from gen_demo_menu import ASSETS, obj, rect
from gen_screens import ACCENT, DIM, GREEN, PANEL, RED, WHITE, animated, at, button, counter, image, label, text, write

NAMES = ["MainMenu", "Settings", "DebugPanel", "DebugChoices", "QuitGameConfirm"]

DEBUG_SALT = "9b31b66ff4c706ae704f2df327acc365"
DEBUG_HASH = "07fbcdc91de8185a7aa265bb2649c9233900cc78e2daa3c629b0f28c530b8add"

# Pictures of the upgrades by id, from the game's icon atlas.
THUMBS = {"upgrade_jump": "icons/arrow_up", "upgrade_fuel": "icons/plus", "upgrade_idle": "icons/coin"}

GREY = "#FFFFFF30"


def icon(name, box, sprite, color=WHITE):
    return obj(name, [box, {"type": "UIImage", "sprite": sprite, "color": color, "raycastTarget": False}])


def plain(name, box, size, alignment="MiddleCenter", color=WHITE, rich=False, content=""):
    """A label whose text the code writes (not translated)."""
    lab = label(size, alignment, rich=rich, color=color)
    lab["text"] = content
    return obj(name, [box, lab, {"type": "TextWrapper"}])


def icon_button(name, box, sprite, color, target, component, operation):
    return obj(name, [box, image(color, raycast=True), {
        "type": "Button", "onClick": [{"target": {"ref": target}, "component": component, "operation": operation}]}],
        [icon("Icon", rect((0.15, 0.15), (0.85, 0.85)), sprite)])


def main_menu():
    p = "UI/MainMenu"
    anim, menu_anim = animated(p)
    hint = lambda name, key, active: text(name, key, at(0.5, 0, (0, 870), (760, 170)), 60, color=WHITE, wrap=True,
                                          active=active)
    return obj("MainMenu", [rect((0, 0), (1, 1)), *anim, {"type": "UIMainMenu", **menu_anim,
        "version": {"ref": p + "/Version", "component": "TextWrapper"},
        "level": {"ref": p + "/Level", "component": "UIIncrementableCounter"},
        "bestScore": {"ref": p + "/BestScore", "component": "UIIncrementableCounter"},
        "upgradeMenu": {"ref": p + "/Shop", "component": "UIUpgradeMenu"},
        # gen_popups.py writes the popup itself.
        "idleRewardsPopup": {"ref": "UI/IdleReward", "component": "UIIdleRewardPopup"},
        "settings": {"ref": "UI/Settings", "component": "UISettings"},
        "firstTuto": {"ref": p + "/FirstTuto"}, "tuto": {"ref": p + "/Tuto"},
        "quitConfirmPopup": {"ref": "UI/QuitGameConfirm", "component": "UIConfirmPopup"}}], [
        icon_button("SettingsButton", at(0, 1, (100, -90), (130, 130)), "icons/gear", "#00000060", p, "UIMainMenu",
                    "OpenSettings"),
        text("Title", "game_title", at(0.5, 1, (0, -330), (760, 200)), 150, color=ACCENT),
        counter(p, "Level", at(0.5, 1, (0, -500), (700, 100)), 76, "level_format", True, inc=0.01),
        counter(p, "BestScore", at(0.5, 1, (0, -590), (700, 70)), 50, "best_score_format", True, inc=0.01),
        hint("FirstTuto", "first_tuto", False),
        hint("Tuto", "tuto", False),
        button("Play", "play", at(0.5, 0, (0, 620), (600, 200)), GREEN, p, "StartGame", 96, component="UIMainMenu"),
        obj("Shop", [at(0.5, 0, (0, 255), (780, 350)),
                     {"type": "UIUpgradeMenu", "buttonsCont": {"ref": p + "/Shop/Buttons"},
                      "upgradeButtonPrefab": {"asset": "ui/UpgradeButton", "component": "UIUpgradeButton"}}],
            [obj("Buttons", [rect((0, 0), (1, 1))])]),
        plain("Version", at(0.5, 0, (0, 40), (600, 50)), 30, color="#FFFFFFA0"),
    ], active=False)


def upgrade_button():
    """The shop's button template: a column of the shop with picture, name, level and price."""
    def ref(path, component):
        return {"ref": path, "component": component}
    return {
        "type": "Template",
        "name": "UpgradeButton",
        "components": [
            rect((0, 0), (1, 1), (0, 0), (-20, 0)), image(PANEL, raycast=True), {"type": "CanvasGroup"},
            {"type": "Button"},
            {"type": "Animator", "runtimeAnimatorController": {"asset": "ui/anim/UpgradeButton"}},
            {"type": "UIUpgradeButton", "title": ref("Title", "TextWrapper"), "level": ref("Level", "TextWrapper"),
             "costText": ref("Cost/Label", "TextWrapper"), "thumb": ref("Thumb", "UIImage"),
             "button": ref("", "Button"), "animator": ref("", "Animator")},
        ],
        "children": [
            icon("Thumb", at(0.5, 1, (0, -80), (120, 120)), "icons/white", ACCENT),
            plain("Title", rect((0, 1), (1, 1), (0, -185), (-16, 70)), 40),
            plain("Level", rect((0, 1), (1, 1), (0, -245), (-16, 50)), 34, color="#FFFFFFB0"),
            obj("Cost", [rect((0, 0), (1, 0), (0, 48), (-24, 76)), image(GREEN)],
                [plain("Label", rect((0.04, 0.05), (0.96, 0.95)), 40, rich=True)]),
        ],
    }


def upgrade_button_animations():
    def clip(length, curves):
        return {"type": "AnimationClip", "length": length, "loop": False, "events": [],
                "curves": [{"path": path, "property": prop, "curve": {"keys": keys}} for path, prop, keys in curves]}

    def when(mode, parameter):
        return {"mode": mode, "parameter": parameter}

    def state(name, transitions=()):
        return {"name": name, "motion": {"asset": "ui/anim/upgrade_" + name.lower()}, "transitions": list(transitions)}

    def go(destination, *conditions, exit_time=False):
        t = {"destinationState": destination, "conditions": list(conditions), "duration": 0}
        if exit_time:
            t["hasExitTime"] = True
            t["exitTime"] = 1.0
        return t

    controller = {"type": "AnimatorController",
                  "parameters": [{"name": "CanUpgrade", "kind": "Bool"}, {"name": "Upgrade", "kind": "Trigger"},
                                 {"name": "NotEnoughCurrency", "kind": "Trigger"}],
                  "layers": [{"name": "Base Layer", "defaultState": "Locked",
                              "anyStateTransitions": [
                                  {**go("Bought", when("If", "Upgrade")), "canTransitionToSelf": True},
                                  {**go("Refused", when("If", "NotEnoughCurrency")), "canTransitionToSelf": True}],
                              "states": [
                                  state("Ready", [go("Locked", when("IfNot", "CanUpgrade"))]),
                                  state("Locked", [go("Ready", when("If", "CanUpgrade"))]),
                                  state("Bought", [go("Ready", exit_time=True)]),
                                  state("Refused", [go("Locked", exit_time=True)])]}]}
    return {
        "ui/anim/upgrade_ready": clip(0.1, [("", "CanvasGroup.alpha", [[0, 1], [0.1, 1]])]),
        "ui/anim/upgrade_locked": clip(0.1, [("", "CanvasGroup.alpha", [[0, 0.55], [0.1, 0.55]])]),
        "ui/anim/upgrade_bought": clip(0.3, [("", "CanvasGroup.alpha", [[0, 1], [0.3, 1]]),
                                              ("", "localScale.x", [[0, 1], [0.1, 1.12], [0.3, 1]]),
                                              ("", "localScale.y", [[0, 1], [0.1, 1.12], [0.3, 1]])]),
        "ui/anim/upgrade_refused": clip(0.3, [("", "CanvasGroup.alpha", [[0, 0.55], [0.3, 0.55]]),
                                               ("", "localEulerAngles.z", [[0, 0], [0.075, 6], [0.15, -6],
                                                                           [0.225, 4], [0.3, 0]])]),
        "ui/anim/UpgradeButton": controller,
    }


def switch(p, name, key, y):
    """A settings row: its name and an on/off switch whose cross shows while it is off (the
    settings bind the switch's changes when they are set up)."""
    row = p + "/Panel/" + name
    return obj(name, [at(0.5, 0.5, (0, y), (640, 150))], [
        text("Label", key, rect((0, 0), (0.6, 1)), 64, alignment="MiddleLeft"),
        obj("Toggle", [rect((0.66, 0.1), (1, 0.9)), image(GREEN, raycast=True),
                       {"type": "Toggle", "isOn": True, "graphic": {"ref": row + "/Toggle/On", "component": "UIImage"}},
                       {"type": "UIToggleOffGraphic", "offGraphic": {"ref": row + "/Toggle/Off", "component": "UIImage"}}], [
            icon("On", rect((0.3, 0.12), (0.7, 0.88)), "icons/check"),
            obj("Off", [rect((0, 0), (1, 1)), image(RED)], [icon("Icon", rect((0.3, 0.12), (0.7, 0.88)), "icons/cross")]),
        ]),
    ])


def settings():
    p = "UI/Settings"
    anim, menu_anim = animated(p)
    return obj("Settings", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {"type": "UISettings", **menu_anim,
        "hideOnBack": True,
        "version": {"ref": p + "/Panel/Version", "component": "TextWrapper"},
        "vibrationToggle": {"ref": p + "/Panel/Vibration/Toggle", "component": "Toggle"},
        "soundsToggle": {"ref": p + "/Panel/Sounds/Toggle", "component": "Toggle"},
        "gdprButton": {"ref": p + "/Panel/Privacy"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 1000)), image(PANEL)], [
            text("Title", "settings", at(0.5, 1, (0, -100), (560, 130)), 90, color=ACCENT),
            icon_button("Close", at(1, 1, (-75, -75), (110, 110)), "icons/cross", GREY, p, "UISettings", "Hide"),
            switch(p, "Sounds", "sound", 220),
            switch(p, "Vibration", "vibration", 40),
            button("Privacy", "privacy", at(0.5, 0.5, (0, -160), (480, 120)), GREY, p, "ShowGdpr", 52,
                   component="UISettings"),
            plain("Version", at(0.5, 0, (0, 150), (600, 60)), 36, color="#FFFFFFA0"),
            # The hidden debug entry: quick taps in a row on the row above the version.
            obj("DebugEntry", [at(0.5, 0, (0, 60), (500, 90)), image("#FFFFFF20", raycast=True), {"type": "CanvasGroup"},
                               {"type": "Button"},
                               {"type": "UIDebugToggle",
                                "debugToggle": {"ref": p + "/Panel/DebugEntry", "component": "CanvasGroup"},
                                "nonLockedPanel": {"ref": "UI/DebugPanel"},
                                "lockedPanel": {"ref": "UI/DebugPanel/Tools"},
                                "passwordPanel": {"ref": "UI/DebugPanel/Password"},
                                "tryOpenTapCount": 5, "maxTryOpenDt": 0.4,
                                "passwordSalt": DEBUG_SALT, "passwordHash": DEBUG_HASH,
                                "passInput": {"ref": "UI/DebugPanel/Password/Input", "component": "InputField"},
                                "passSumbitButton": {"ref": "UI/DebugPanel/Password/Submit", "component": "Button"}}],
                [plain("Label", rect((0, 0), (1, 1)), 36, color="#FFFFFF80", content="DEBUG")]),
        ]),
    ], active=False)


def field(name, box, path, placeholder):
    return obj(name, [box, image("#0A0F1AFF", raycast=True),
                      {"type": "InputField", "textComponent": {"ref": path + "/Text", "component": "Text"},
                       "placeholder": {"ref": path + "/Placeholder", "component": "Text"}, "characterLimit": 24}], [
        plain("Text", rect((0.04, 0), (0.96, 1)), 44, alignment="MiddleLeft"),
        plain("Placeholder", rect((0.04, 0), (0.96, 1)), 44, alignment="MiddleLeft", color="#FFFFFF60",
              content=placeholder),
    ])


def debug_button(name, caption, column, row, target, component, operation):
    """One of the debug panel's tools on a grid of two columns."""
    x = -190 if column == 0 else 190
    b = obj(name, [at(0.5, 1, (x, -120 - row * 120), (360, 100)), image("#3A4A6CFF", raycast=True), {
        "type": "Button", "onClick": [{"target": {"ref": target}, "component": component, "operation": operation}]}],
        [plain("Label", rect((0.04, 0.05), (0.96, 0.95)), 40, content=caption)])
    return b


def debug_panel():
    p = "UI/DebugPanel"
    entry = "UI/Settings/Panel/DebugEntry"
    tools = p + "/Tools"
    t = lambda name, caption, column, row, operation: debug_button(name, caption, column, row, p, "UIDebug", operation)
    return obj("DebugPanel", [rect((0, 0), (1, 1)), image("#05080FF0", raycast=True), {"type": "CanvasGroup"},
                              {"type": "UIDebug",
                               "infos": {"ref": p + "/Infos", "component": "TextWrapper"},
                               "ui": {"ref": p, "component": "CanvasGroup"},
                               "searchResultList": {"ref": "UI/DebugChoices/Panel/List"},
                               "searchResultMenu": {"ref": "UI/DebugChoices", "component": "UIMenu"},
                               "searchResultButtonPrefab": {"asset": "ui/DebugChoice", "component": "Button"}}], [
        plain("Infos", at(0.5, 1, (0, -110), (760, 120)), 36, rich=True),
        icon_button("Close", at(1, 1, (-75, -75), (110, 110)), "icons/cross", GREY, entry, "UIDebugToggle",
                    "ToggleClicked"),
        obj("Password", [at(0.5, 1, (0, -330), (760, 260))], [
            plain("Prompt", at(0.5, 1, (0, -40), (700, 70)), 44, content="Password"),
            field("Input", at(0.5, 1, (-90, -150), (520, 100)), p + "/Password/Input", "..."),
            obj("Submit", [at(0.5, 1, (270, -150), (160, 100)), image(GREEN, raycast=True), {"type": "Button"}],
                [plain("Label", rect((0, 0), (1, 1)), 44, content="OK")]),
        ], active=False),
        obj("Tools", [rect((0, 0), (1, 1), (0, -200), (0, -200))], [
            t("Reset", "Reset save", 0, 0, "ResetData"),
            t("Restart", "Restart level", 1, 0, "RestartLevel"),
            t("Quit", "Quit level", 0, 1, "QuitLevel"),
            t("Next", "Next level", 1, 1, "LevelUp"),
            t("Rich", "Coins +100000", 0, 2, "Rich"),
            t("Poor", "Coins 0", 1, 2, "Poor"),
            t("Levels", "One section", 0, 3, "OpenLevels"),
            t("Cohorts", "Cohort", 1, 3, "OpenAbCohorts"),
            t("Ambiances", "Theme", 0, 4, "OpenAmbiances"),
            debug_button("Fps", "Frame rate", 1, 4, tools + "/FpsLabel", "FpsCounter", "ToggleVisibility"),
            obj("Seed", [at(0.5, 1, (0, -770), (760, 100)), {"type": "UIDebugSeed",
                                                              "app": {"ref": "App", "component": "AppController"},
                                                              "inputSeed": {"ref": tools + "/Seed/Input",
                                                                            "component": "InputField"}}], [
                plain("Caption", at(0, 0.5, (80, 0), (160, 100)), 40, content="Seed"),
                field("Input", at(0.5, 0.5, (20, 0), (360, 100)), tools + "/Seed/Input", "seed"),
                obj("Submit", [at(1, 0.5, (-100, 0), (190, 100)), image(GREEN, raycast=True), {
                    "type": "Button", "onClick": [{"target": {"ref": tools + "/Seed"}, "component": "UIDebugSeed",
                                                   "operation": "UpdateSeed"}]}],
                    [plain("Label", rect((0, 0), (1, 1)), 40, content="Set")]),
            ]),
            obj("FpsLabel", [at(0, 0, (120, 120), (200, 80)),
                             {**label(48, "MiddleLeft", color=ACCENT), "text": ""}, {"type": "TextWrapper"},
                             {"type": "FpsCounter", "targetText": {"ref": tools + "/FpsLabel", "component": "TextWrapper"}}]),
            obj("Refresh", [{"type": "UIDebugUpdate", "uiDebug": {"ref": p, "component": "UIDebug"}}]),
        ], active=False),
    ], active=False)


def debug_choices():
    """The debug panel's choice list: a small menu over the panel, one row per choice."""
    p = "UI/DebugChoices"
    return obj("DebugChoices", [rect((0, 0), (1, 1)), image(DIM, raycast=True), {"type": "UIMenu", "hideOnBack": True}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (780, 1700)), image(PANEL)], [
            icon_button("Close", at(1, 1, (-60, -60), (100, 100)), "icons/cross", GREY, p, "UIMenu", "Hide"),
            obj("List", [rect((0, 0), (1, 1), (0, -70), (-40, -180))]),
        ]),
    ], active=False)


def debug_choice():
    return {
        "type": "Template",
        "name": "DebugChoice",
        "components": [rect((0, 1), (0.5, 1), (0, -30), (-8, 52), pivot=(0.5, 0.5)), image("#3A4A6CFF", raycast=True),
                       {"type": "Button"}],
        "children": [obj("Label", [rect((0.03, 0), (0.97, 1)), {**label(30, rich=True), "text": ""}])],
    }


def quit_game_confirm():
    p = "UI/QuitGameConfirm"
    anim, menu_anim = animated(p)
    return obj("QuitGameConfirm", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {"type": "UIConfirmPopup", **menu_anim,
        "confirmButton": {"ref": p + "/Panel/Yes", "component": "Button"},
        "cancelButton": {"ref": p + "/Panel/No", "component": "Button"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (720, 520)), image(PANEL)], [
            text("Title", "quit_game_confirm", at(0.5, 1, (0, -140), (660, 180)), 80, wrap=True),
            obj("Yes", [at(0.5, 0, (-170, 110), (300, 140)), image(RED, raycast=True), {"type": "Button"}],
                [text("Label", "yes", rect((0.06, 0.1), (0.94, 0.9)), 64)]),
            obj("No", [at(0.5, 0, (170, 110), (300, 140)), image(GREEN, raycast=True), {"type": "Button"}],
                [text("Label", "no", rect((0.06, 0.1), (0.94, 0.9)), 64)]),
        ]),
    ], active=False)


def add_menus(scene):
    """The scene with this script's menus in place of the ones it wrote before."""
    ui = next(o for o in scene["objects"] if o.get("name") == "UI")
    children = [c for c in ui.get("children", []) if c.get("name") not in NAMES]
    # The main menu lies under the always-present coin total; the popups over everything.
    ui["children"] = [main_menu()] + children + [settings(), debug_panel(), debug_choices(), quit_game_confirm()]
    root = next(c for c in ui["components"] if c["type"] == "UIRootController")
    root["mainMenu"] = {"ref": "UI/MainMenu", "component": "UIMainMenu"}
    return scene


def add_thumbs():
    path = ASSETS / "meta" / "UpgradableDef.json"
    upgrades = json.loads(path.read_text())
    for upgrade in upgrades["upgradableList"]:
        if upgrade["typeId"] in THUMBS:
            upgrade["thumb"] = THUMBS[upgrade["typeId"]]
    path.write_text(json.dumps(upgrades, indent=2, ensure_ascii=False) + "\n")


def main():
    scene_path = ASSETS / "scenes" / "game.json"
    scene = add_menus(json.loads(scene_path.read_text()))
    scene_path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    for name, data in upgrade_button_animations().items():
        write(name, data)
    write("ui/UpgradeButton", upgrade_button())
    write("ui/DebugChoice", debug_choice())
    add_thumbs()
    print("menus written into scenes/game, the upgrade button ui/UpgradeButton, the debug choice ui/DebugChoice")


if __name__ == "__main__":
    main()

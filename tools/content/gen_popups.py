#!/usr/bin/env python3
"""Writes the popups between runs into the game scene's UI object: the unlock popup and the
teaser popup that the victory screen leaves through, and the idle-reward popup of the main menu,
replacing the ones written before; links them to the victory screen and to the main menu's
idleRewardsPopup when the main menu has that field; also the
idle popup's animations and its coin effect's template (assets/ui/).

    python3 tools/content/gen_popups.py

Run it after gen_screens.py and gen_menus.py (it patches the UI object they write). The panels
are at most 760 units wide and centred, so every portrait ratio from 9:16 to 9:21 fits them.
"""

import json

from gen_demo_menu import ASSETS, obj, rect
from gen_screens import (ACCENT, DIM, GREEN, PANEL, WHITE, at, button, clip, counter, gauge, image, label,
                         show_hide_controller, text, write)

NAMES = ["UnlockReward", "TeaserPopup", "IdleReward"]

GLOW = "#FFD86A50"


def animated(path, controller="ui/anim/Screen"):
    return [{"type": "CanvasGroup"},
            {"type": "Animator", "runtimeAnimatorController": {"asset": controller}, "updateMode": "UnscaledTime"}], \
        {"animator": {"ref": path, "component": "Animator"}}


def code_text(name, box, size, color=WHITE, wrap=False):
    """A label whose text the popup's code sets (no localized key of its own)."""
    return obj(name, [box, label(size, color=color, wrap=wrap), {"type": "TextWrapper"}])


def picture(name, box, color=WHITE):
    return obj(name, [box, {"type": "UIImage", "color": color, "preserveAspect": True, "raycastTarget": False}])


def hud_ref():
    return {"ref": "UI/Hud", "component": "UIHud"}


def unlock_reward():
    p = "UI/UnlockReward"
    anim, menu_anim = animated(p)
    return obj("UnlockReward", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {
        "type": "UIUnlockReward", **menu_anim,
        "preview": {"ref": p + "/Panel/Preview", "component": "UIImage"},
        "title": {"ref": p + "/Panel/Title", "component": "TextWrapper"},
        "message": {"ref": p + "/Panel/Message", "component": "TextWrapper"},
        "hud": hud_ref(),
        "continueOnly": {"ref": p + "/Panel/Continue"},
        "continueShop": {"ref": p + "/Panel/Shop"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 1180)), image(PANEL)], [
            code_text("Title", at(0.5, 1, (0, -120), (700, 150)), 100, color=ACCENT),
            obj("Glow", [at(0.5, 0.5, (0, 90), (620, 620)), image(GLOW, sprite="icons/circle")]),
            picture("Preview", at(0.5, 0.5, (0, 90), (560, 560))),
            code_text("Message", at(0.5, 0, (0, 330), (680, 160)), 56, wrap=True),
            button("Continue", "continue", at(0.5, 0, (0, 150), (520, 150)), GREEN, p, "Continue",
                   component="UIUnlockReward"),
            obj("Shop", [at(0.5, 0, (0, 150), (520, 150)), image(ACCENT, raycast=True), {
                "type": "Button",
                "onClick": [{"target": {"ref": p}, "component": "UIUnlockReward", "operation": "ShowShop"}]}],
                [text("Label", "continue", rect((0.06, 0.1), (0.94, 0.9)), 64)], active=False),
        ]),
    ], active=False)


def teaser_popup():
    p = "UI/TeaserPopup"
    anim, menu_anim = animated(p)
    q = p + "/Panel"
    return obj("TeaserPopup", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {
        "type": "UITeaserPopup", **menu_anim,
        "futureWeaponRewardRatio": {"ref": q + "/Ratio", "component": "TextWrapper"},
        "futureWeaponRewardGauge": {"ref": q + "/Gauge", "component": "UIIncrementableGauge"},
        "futureWeaponRewardGauge2": {"ref": q + "/Gauge2", "component": "UIIncrementableGauge"},
        "futureWeaponRewardThumbnail": {"ref": q + "/Picture", "component": "UIImage"},
        "futureWeaponRewardThumbnailBackground": {"ref": q + "/Background", "component": "UIImage"},
        "title": {"ref": q + "/Title", "component": "TextWrapper"},
        "hud": hud_ref()}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 1180)), image(PANEL)], [
            code_text("Title", at(0.5, 1, (0, -120), (700, 150)), 96, color=ACCENT),
            gauge("Gauge2", at(0.5, 1, (0, -215), (560, 16)), q + "/Gauge2/Fill", ACCENT),
            # The picture twice: large and dark behind, and in full colour over it.
            picture("Background", at(0.5, 0.5, (0, 110), (700, 700)), color="#0A0F1A90"),
            picture("Picture", at(0.5, 0.5, (0, 110), (520, 520))),
            gauge("Gauge", at(0.5, 0, (0, 380), (620, 70)), q + "/Gauge/Fill", GREEN),
            code_text("Ratio", at(0.5, 0, (0, 380), (620, 70)), 56),
            button("Continue", "continue", at(0.5, 0, (0, 150), (520, 150)), GREEN, p, "Continue",
                   component="UITeaserPopup"),
        ]),
    ], active=False)


def idle_reward():
    p = "UI/IdleReward"
    anim, menu_anim = animated(p, "ui/anim/IdlePopup")
    q = p + "/Panel"
    return obj("IdleReward", [rect((0, 0), (1, 1)), image(DIM, raycast=True), *anim, {
        "type": "UIIdleRewardPopup", **menu_anim,
        "currency": {"ref": q + "/Amount", "component": "UIIncrementableCounter"},
        "currencyBtn": {"ref": q + "/Collect/Amount", "component": "UIIncrementableCounter"},
        "collectBtn": {"ref": q + "/Collect"},
        "doubleBtn": {"ref": q + "/Double"},
        "coinPrefab": {"asset": "ui/IdleCoins", "component": "RectTransform"},
        "coinsSpawnPos": {"ref": p + "/CoinsPos", "component": "RectTransform"}}], [
        obj("Panel", [at(0.5, 0.5, (0, 0), (760, 1000)), image(PANEL)], [
            text("Title", "idle_title", at(0.5, 1, (0, -120), (700, 150)), 96, color=ACCENT),
            obj("Coin", [at(0.5, 0.5, (0, 150), (260, 260)), image(WHITE, sprite="icons/coin")]),
            counter(q, "Amount", at(0.5, 0.5, (0, -60), (700, 170)), 60, "idle_message", True, rich=True,
                    inc=1.0, delay=0.3),
            obj("Double", [at(0.5, 0, (0, 330), (520, 140)), image(ACCENT, raycast=True), {
                "type": "Button",
                "onClick": [{"target": {"ref": p}, "component": "UIIdleRewardPopup", "operation": "DoubleAndQuit"}]}],
                [text("Label", "double", rect((0.06, 0.1), (0.94, 0.9)), 60)], active=False),
            obj("Collect", [at(0.5, 0, (0, 150), (520, 150)), image(GREEN, raycast=True), {
                "type": "Button",
                "onClick": [{"target": {"ref": p}, "component": "UIIdleRewardPopup", "operation": "CollectAndQuit"}]}],
                [counter(q + "/Collect", "Amount", rect((0.06, 0.1), (0.94, 0.9)), 64, "collect_format", True,
                         rich=True, inc=1.0, delay=0.3)]),
        ]),
        obj("CoinsPos", [at(0.5, 0.5, (0, 150), (10, 10))]),
    ], active=False)


def idle_animations():
    """The idle popup's show (the coin effect a moment in) and hide (paying at its end)."""
    show = clip(0.3, [("", "CanvasGroup.alpha", [[0, 0], [0.2, 1]]),
                      ("", "localScale.x", [[0, 0.9], [0.18, 1.03], [0.25, 1]]),
                      ("", "localScale.y", [[0, 0.9], [0.18, 1.03], [0.25, 1]])],
                [{"time": 0.25, "functionName": "SpawnCoins"}])
    hide = clip(0.25, [("", "CanvasGroup.alpha", [[0, 1], [0.25, 0]]),
                       ("", "localScale.x", [[0, 1], [0.25, 0.92]]),
                       ("", "localScale.y", [[0, 1], [0.25, 0.92]])],
                [{"time": 0.25, "functionName": "HideDone"}])
    controller = show_hide_controller("ui/anim/idle_show", "ui/anim/idle_hide")
    coins_pop = clip(0.6, [("", "localScale.x", [[0, 0.2], [0.25, 1.15], [0.4, 1]]),
                           ("", "localScale.y", [[0, 0.2], [0.25, 1.15], [0.4, 1]]),
                           ("", "localPosition.y", [[0, 0], [0.6, 40]])])
    coins = {"type": "AnimatorController", "parameters": [],
             "layers": [{"name": "Base Layer", "defaultState": "Pop",
                         "states": [{"name": "Pop", "motion": {"asset": "ui/anim/idle_coins"}}]}]}
    return {"ui/anim/idle_show": show, "ui/anim/idle_hide": hide, "ui/anim/IdlePopup": controller,
            "ui/anim/idle_coins": coins_pop, "ui/anim/IdleCoins": coins}


def coins_template():
    """A small heap of coins that pops up over the idle popup's coin."""
    spots = [(-90, -20, 90), (0, 10, 110), (90, -20, 90), (-45, 60, 80), (45, 60, 80), (0, 110, 70)]
    return {
        "type": "Template",
        "name": "IdleCoins",
        "components": [at(0.5, 0.5, (0, 0), (300, 240)),
                       {"type": "Animator", "runtimeAnimatorController": {"asset": "ui/anim/IdleCoins"},
                        "updateMode": "UnscaledTime"}],
        "children": [obj("Coin%d" % i, [at(0.5, 0.5, (x, y), (s, s)),
                                        {"type": "UIImage", "sprite": "icons/coin", "raycastTarget": False}])
                     for i, (x, y, s) in enumerate(spots)],
    }


def components_of(node, kind):
    """Every component of a type in an object tree."""
    found = [c for c in node.get("components", []) if c.get("type") == kind]
    for child in node.get("children", []):
        found += components_of(child, kind)
    return found


def add_popups(scene):
    """The scene with these popups in place of the ones written before, linked to their callers."""
    ui = next(o for o in scene["objects"] if o.get("name") == "UI")
    ui["children"] = [c for c in ui.get("children", []) if c.get("name") not in NAMES] + [
        unlock_reward(), teaser_popup(), idle_reward()]
    for victory in components_of(ui, "UIVictory"):
        victory["unlockReward"] = {"ref": "UI/UnlockReward", "component": "UIUnlockReward"}
        victory["teaserPopup"] = {"ref": "UI/TeaserPopup", "component": "UITeaserPopup"}
    # The main menu opens the idle popup through this field once its generator writes the field.
    for menu in components_of(ui, "UIMainMenu"):
        if "idleRewardsPopup" in menu:
            menu["idleRewardsPopup"] = {"ref": "UI/IdleReward", "component": "UIIdleRewardPopup"}
    return scene


def main():
    scene_path = ASSETS / "scenes" / "game.json"
    scene = add_popups(json.loads(scene_path.read_text()))
    scene_path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    for name, data in idle_animations().items():
        write(name, data)
    write("ui/IdleCoins", coins_template())
    print("popups written into scenes/game, their animations under ui/anim, coin effect ui/IdleCoins")


if __name__ == "__main__":
    main()

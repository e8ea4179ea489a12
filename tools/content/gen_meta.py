#!/usr/bin/env python3
"""Writes the meta game's content under assets/meta/: the upgrade definitions and the meta
configuration (idle earnings and the vehicle roster in unlock order); and wires the application
controller and the save components into the game scene (its App object).

    python3 tools/content/gen_meta.py

A won level pays its score times the best zone's multiplier, some 40 to 80 coins on the early
levels, so the first level of every upgrade costs about two won levels.
"""

import json

from gen_run_content import ASSETS, read, ref, write

# The ids the runner template (jumpAddID, addLifeVehiculeID) and the application controller
# (idleTypeId) name.
UPGRADES = [
    # caption, typeId, costs, postCostInc, maxLevel, startValue, step, maxValue
    ("upgrade_jump", "upgrade_jump", [120, 250, 400, 600, 850], 1100, 20, 0.0, 0.05, 1.0),
    ("upgrade_fuel", "upgrade_fuel", [120, 250, 400, 600, 850], 1100, 20, 0.0, 0.5, 10.0),
    ("upgrade_idle", "upgrade_idle", [150, 300, 500, 750, 1000], 1300, -1, 60.0, 30.0, -1),
]

IDLE = {"minIdleDurationSeconds": 600, "maxIdleDurationSeconds": 7200, "rewardedVideoMultiplier": 3}
ROSTER = ["Scooter", "Buggy", "Pickup", "Truck", "Tank"]
# The upgrade whose value is the idle earnings per hour.
IDLE_TYPE_ID = "upgrade_idle"


def unlock_level(vehicle):
    return json.loads((ASSETS / "vehicles" / "data" / (vehicle + ".json")).read_text()).get("unlockLevel", 0)


def check_roster(roster):
    """One vehicle becomes available at a time: the first from the start, each later one at a
    higher level than the one before."""
    levels = [unlock_level(v) for v in roster]
    if levels[0] != 0 or any(b <= a for a, b in zip(levels, levels[1:])):
        raise SystemExit("gen_meta: the unlock levels must rise strictly from 0: %s"
                         % ", ".join("%s@%d" % (v, unlock_level(v)) for v in roster))


def app_object():
    run = "Level/Run"
    return {
        "name": "App", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
        "components": [
            {"type": "SavedDataController"},
            {"type": "AppInventoryController", "savedDataController": ref("App", "SavedDataController")},
            {"type": "AppSettings", "savedDataController": ref("App", "SavedDataController"),
             "audioManager": ref("Audio", "AudioManager")},
            {"type": "IdleController", "savedDataController": ref("App", "SavedDataController"),
             "appInventoryController": ref("App", "AppInventoryController"),
             "metaDef": {"asset": "meta/MetaDef"}, "coreGame": ref(run, "CoreController")},
            {"type": "AppController",
             "coreGame": ref(run, "CoreController"),
             "savedDataController": ref("App", "SavedDataController"),
             "appInventoryController": ref("App", "AppInventoryController"),
             "metaDef": {"asset": "meta/MetaDef"},
             "def": {"asset": "meta/UpgradableDef"},
             "idleController": ref("App", "IdleController"),
             "idleTypeId": IDLE_TYPE_ID},
        ],
    }


def patch_scene():
    """The App object first among the scene's roots: the save is there before anything reads it.
    Components others added to it are kept, after these."""
    scene = read("scenes/game")
    fresh = app_object()
    old = next((o for o in scene["objects"] if o.get("name") == "App"), None)
    if old is not None:
        ours = {c["type"] for c in fresh["components"]}
        fresh["components"] += [c for c in old.get("components", []) if c.get("type") not in ours]
        if old.get("children"):
            fresh["children"] = old["children"]
    scene["objects"] = [fresh] + [o for o in scene["objects"] if o.get("name") != "App"]
    write("scenes/game", scene)


def main():
    upgrades = []
    for caption, type_id, costs, post, max_level, start, step, max_value in UPGRADES:
        upgrades.append({
            "caption": caption,
            "typeId": type_id,
            "costs": costs,
            "postCostInc": post,
            "maxLevel": max_level,
            "startValue": start,
            "levels": [{"valueToAdd": step}],
            "maxValue": max_value,
        })
    write("meta/UpgradableDef", {"type": "UpgradableDef", "upgradableList": upgrades})
    roster = sorted(ROSTER, key=unlock_level)
    check_roster(roster)
    if IDLE_TYPE_ID not in (u[1] for u in UPGRADES):
        raise SystemExit("gen_meta: the idle upgrade %s is not one of the upgrades" % IDLE_TYPE_ID)
    write("meta/MetaDef", {
        "type": "MetaDef",
        "idleConf": IDLE,
        "Vehicles": [{"asset": "vehicles/data/" + v} for v in roster],
    })
    patch_scene()
    print("meta: %d upgrades, roster %s" % (len(upgrades), ", ".join("%s@%d" % (v, unlock_level(v)) for v in roster)))


if __name__ == "__main__":
    main()

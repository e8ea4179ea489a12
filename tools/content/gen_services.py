#!/usr/bin/env python3
"""Writes the services' content: the A/B feature and cohort definitions and the rating
configuration (assets/services/), the placeholder video ad overlay (assets/ui/FakeVideoAd), and the
game scene's Services and Ads objects (the publisher facade with its cohort provider and feature
switches, the analytics reporter, the rating manager, and the toolkit's ad service with two fake
video overlays on a canvas of their own). Keeps what else the scene holds.

    python3 tools/content/gen_services.py
"""

from gen_run_content import ASSETS, asset, read, ref, write

# Every feature the game names; all on by default except the two gameplay offers.
FEATURES = [
    ("Ads_Banner", True),
    ("Ads_Interstitials", True),
    ("Ads_Rewarded", True),
    ("Ads_Cross_Promotion", True),
    ("Revive_Once_Game_Over", False),
    ("Multiply_Currencies_Gauge_On_Victory", False),
]
# Two cohorts besides Control, each (and Control) drawn with a chance of 1/3.
COHORTS = ["GameplayOffers", "NoInterstitials"]
COHORT_CHANCE = 1.0 / 3.0
# Written a hair above 1/3 so that the three shares cover every draw below 1 as floats.
COHORT_CHANCE_TEXT = 0.33333334
# Per-cohort overrides: feature -> [(cohort, on)].
MODIFIERS = {
    "Revive_Once_Game_Over": [("GameplayOffers", True)],
    "Multiply_Currencies_Gauge_On_Victory": [("GameplayOffers", True)],
    "Ads_Interstitials": [("NoInterstitials", False)],
}
# The store pages, one per platform (the desktop build opens the web page of the Android listing).
RATING = [
    ("Android", "market://details?id=com.wreckway.game"),
    ("IPhone", "itms-apps://apps.apple.com/app/id0000000000?action=write-review"),
    ("Desktop", "https://play.google.com/store/apps/details?id=com.wreckway.game"),
]
# The overlays: name, seconds, skippable.
VIDEOS = [("Interstitial", 5.0, True), ("Rewarded", 5.0, False)]


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, size, color="#FFFFFF"):
    return {"name": name, "components": [
        rect((0, 0), (1, 1)),
        {"type": "Text", "text": text, "fontSize": size, "color": color, "raycastTarget": False,
         "shadow": True},
    ]}


def button(name, text, pos, color, operation):
    return {"name": name, "active": False, "components": [
        rect((0.5, 0), (0.5, 0), (520, 150), pos),
        {"type": "UIImage", "color": color},
        {"type": "Button", "onClick": [{"target": ref(""), "component": "UIFakeVideoAd",
                                        "operation": operation}]},
    ], "children": [label("Label", text, 64)]}


def fake_video_template():
    """A dark full-screen panel (it takes every touch), a title, a progress bar filled over the
    video's real time, and the finish and skip buttons."""
    return {"type": "Template", "name": "FakeVideoAd", "components": [
        rect((0, 0), (1, 1)),
        {"type": "UIImage", "color": "#06080EFA"},
        {"type": "UIFakeVideoAd", "duration": 5.0, "canSkip": False,
         "gaugeImage": ref("ProgressBack/Progress", "UIImage"), "finishButton": ref("Finish"),
         "skipButton": ref("Skip")},
    ], "children": [
        {"name": "Title", "components": [rect((0, 0.55), (1, 0.75)), {"type": "Text", "text": "Your ad here",
                                                                      "fontSize": 96, "color": "#FFFFFF",
                                                                      "raycastTarget": False, "shadow": True}]},
        {"name": "Caption", "components": [rect((0, 0.47), (1, 0.55)), {"type": "Text", "text": "Video ad",
                                                                        "fontSize": 54, "color": "#9AA3B8",
                                                                        "raycastTarget": False}]},
        {"name": "ProgressBack", "components": [
            rect((0.1, 0.4), (0.9, 0.4), (0, 36)),
            {"type": "UIImage", "color": "#2A3144", "raycastTarget": False},
        ], "children": [{"name": "Progress", "components": [
            rect((0, 0), (1, 1)),
            {"type": "UIImage", "color": "#FFC531", "imageType": "Filled", "fillMethod": "Horizontal",
             "fillOrigin": "Left", "fillAmount": 0, "raycastTarget": False},
        ]}]},
        button("Finish", "CONTINUE", (0, 420), "#3BC45A", "Finish"),
        button("Skip", "SKIP", (0, 240), "#4A5470", "Skip"),
    ]}


def services_object(scene):
    app = next((o for o in scene["objects"] if o.get("name") == "App"), None)
    has_app = app is not None and any(c.get("type") == "AppController" for c in app.get("components", []))
    analytics = {"type": "AnalyticsController"}
    if has_app:
        analytics["app"] = ref("App", "AppController")
    return {"name": "Services", "components": [
        {"type": "ToolkitABCohortProvider", "cohortsDef": asset("services/ABCohortsDef")},
        {"type": "ABFeaturesController", "cohortProvider": ref("Services", "ToolkitABCohortProvider"),
         "def": asset("services/ABFeaturesDef")},
        {"type": "MetaVesk", "cohortProvider": ref("Services", "ToolkitABCohortProvider")},
        analytics,
        {"type": "RatingManager", "conf": asset("services/RatingConf")},
    ]}


def ads_object():
    videos = []
    for name, seconds, skip in VIDEOS:
        videos.append({"template": "ui/FakeVideoAd", "name": name, "active": False, "overrides": [
            {"component": "UIFakeVideoAd", "fields": {"duration": seconds, "canSkip": skip}}]})
    return {"name": "Ads", "components": [
        {"type": "AdsController", "provider": ref("Ads", "FakeAdsProvider")},
        {"type": "FakeAdsProvider", "fakeVideoAdObj": ref("Ads/AdsCanvas/Interstitial", "UIFakeVideoAd"),
         "fakeRewardedVideoAdObj": ref("Ads/AdsCanvas/Rewarded", "UIFakeVideoAd")},
        {"type": "AdsDebugKey", "ads": ref("Ads", "AdsController"), "rewarded": True},
    ], "children": [{"name": "AdsCanvas", "components": [
        rect((0, 0), (1, 1)),
        # Above every screen of the game.
        {"type": "Canvas", "sortingOrder": 100, "referenceResolution": [1080, 1920]},
    ], "children": videos}]}


def patch_scene():
    write("scenes/game", with_services(read("scenes/game")))


def with_services(scene):
    """The scene with its Services and Ads objects written anew, where they are, else before the
    level (so the services are set up when the run first reports)."""
    objects = scene["objects"]
    names = [o.get("name") for o in objects]
    if "Services" in names:
        at = names.index("Services")
    else:
        at = names.index("Level") if "Level" in names else len(objects)
    rest = [o for o in objects if o.get("name") not in ("Services", "Ads")]
    at = min(at, len(rest))
    scene["objects"] = rest[:at] + [services_object(scene), ads_object()] + rest[at:]
    return scene


def main():
    features = []
    for feature_id, on in FEATURES:
        entry = {"id": feature_id, "defaultOn": on}
        if feature_id in MODIFIERS:
            entry["modifierCohort"] = [{"cohort": c, "onModifier": v} for c, v in MODIFIERS[feature_id]]
        features.append(entry)
    write("services/ABFeaturesDef", {"type": "ABFeaturesDef", "features": features})
    write("services/ABCohortsDef", {"type": "ABCohortsDef", "cohortPercentageChance": COHORT_CHANCE_TEXT,
                                    "cohorts": COHORTS})
    write("services/RatingConf", {"type": "RatingConf",
                                  "platformsConf": [{"platform": p, "ratingUrl": u} for p, u in RATING]})
    write("ui/FakeVideoAd", fake_video_template())
    patch_scene()
    print("services: %d features, cohorts Control + %s at %.3f each, rating on %s"
          % (len(features), ", ".join(COHORTS), COHORT_CHANCE, ", ".join(p for p, _ in RATING)))


if __name__ == "__main__":
    main()

/*
 * Ties the UI module to the engine's registries. RegisterUITypes is the entry point: it registers
 * the component types and their helper types, gives both font extensions one shared loader, then
 * adds the properties that clips can drive. Each property is a name with a setter and a getter,
 * which an animator can use without knowing the UI classes. No state is kept here; everything goes
 * into the registries.
 */
#include "engine/ui/UITypes.hpp"

#include <string>

#include "engine/anim/AnimationBindings.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/HitArea.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UIImage.hpp"

namespace Engine {

namespace {

// Both extensions come here, so the file's content and not its name decides whether it loads. A
// failure is reported through the context with the font reader's own reason, and the result is
// then null.
std::unique_ptr<Asset> LoadFontFile(const std::filesystem::path& file, ReadContext& context) {
    std::string problem;
    std::unique_ptr<Font> font = Font::Load(file, &problem);
    if (!font) context.Error("not a readable font: " + problem);
    return font;
}

// x and y of a vector property of the rect transform.
void RegisterRectAxis(const std::string& name, glm::vec2 (RectTransform::*get)() const,
                      void (RectTransform::*set)(glm::vec2)) {
    for (int axis = 0; axis < 2; ++axis) {
        // The functions capture by value because they are kept in the registry after this call and
        // its loop variable are gone.
        AnimatedProperties::RegisterComponent<RectTransform>(
            "RectTransform." + name + (axis == 0 ? ".x" : ".y"),
            [=](RectTransform& rt, float v) {
                // The setter takes a whole vector, so the other axis is read back first: animating
                // x to 5 on (2, 3) writes (5, 3).
                glm::vec2 value = (rt.*get)();
                value[axis] = v;
                (rt.*set)(value);
            },
            [=](const RectTransform& rt) { return (rt.*get)()[axis]; });
    }
}

void RegisterAnimatedProperties() {
    AnimatedProperties::RegisterComponent<CanvasGroup>(
        "CanvasGroup.alpha", [](CanvasGroup& g, float v) { g.alpha = v; },
        [](const CanvasGroup& g) { return g.alpha; });
    const char* channels[] = {"r", "g", "b", "a"};
    for (int c = 0; c < 4; ++c) {
        AnimatedProperties::RegisterComponent<Graphic>(
            std::string("Graphic.color.") + channels[c],
            [c](Graphic& g, float v) {
                // Channels are separate members, so the captured index picks one through a table
                // of pointers; c = 3 writes g.color.a.
                float* rgba[] = {&g.color.r, &g.color.g, &g.color.b, &g.color.a};
                *rgba[c] = v;
            },
            [c](const Graphic& g) {
                const float rgba[] = {g.color.r, g.color.g, g.color.b, g.color.a};
                return rgba[c];
            });
    }
    // Written through SetFillAmount and not straight to the field, unlike the group's alpha above.
    AnimatedProperties::RegisterComponent<UIImage>(
        "UIImage.fillAmount", [](UIImage& i, float v) { i.SetFillAmount(v); },
        [](const UIImage& i) { return i.fillAmount; });
    RegisterRectAxis("anchoredPosition", &RectTransform::GetAnchoredPosition,
                     &RectTransform::SetAnchoredPosition);
    RegisterRectAxis("sizeDelta", &RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta);
    RegisterRectAxis("anchorMin", &RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin);
    RegisterRectAxis("anchorMax", &RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax);
}

}  // namespace

void RegisterUITypes() {
    RegisterType<RectTransform>();
    RegisterType<Canvas>();
    RegisterType<CanvasGroup>();
    RegisterType<Graphic>();
    RegisterType<UIImage>();
    RegisterType<HitArea>();
    RegisterType<TextGraphic>();
    RegisterType<Text>();
    RegisterType<RichText>();
    RegisterType<ColorBlock>();
    RegisterType<Selectable>();
    RegisterType<Button>();
    RegisterType<Toggle>();
    RegisterType<InputField>();
    RegisterType<EventSystem>();
    RegisterBinaryAssetLoader(".ttf", LoadFontFile);
    RegisterBinaryAssetLoader(".otf", LoadFontFile);
    RegisterAnimatedProperties();
}

}  // namespace Engine

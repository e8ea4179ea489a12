// Start-up of the UI module for the data layer and the animators: its component types, the
// loader that makes fonts of .ttf and .otf files, and the UI properties clips can animate.
#pragma once

namespace Engine {

// Registers RectTransform, Canvas, CanvasGroup, UIImage, HitArea, Text, RichText, Button, Toggle,
// InputField and EventSystem (with their bases), the font loader, and the animated properties
// "CanvasGroup.alpha", "Graphic.color.r|g|b|a", "UIImage.fillAmount",
// "RectTransform.anchoredPosition.x|y", "RectTransform.sizeDelta.x|y",
// "RectTransform.anchorMin.x|y" and "RectTransform.anchorMax.x|y". Safe to call again.
void RegisterUITypes();

}  // namespace Engine

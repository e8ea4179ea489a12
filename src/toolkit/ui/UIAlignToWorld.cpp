/*
 * Both components fetch their own RectTransform in Start, align it once there, and let Update
 * repeat the alignment while keepAligned is set. UIUtils does the placement, from a fixed point in
 * one and from an object in the other.
 */
#include "toolkit/ui/UIAlignToWorld.hpp"

#include "toolkit/ui/UIUtils.hpp"

namespace QEL::Toolkit {

void UIAlignToWorldPosition::DeclareFields(Engine::FieldDeclarer<UIAlignToWorldPosition>& f) {
    f.Field("targetPosition", &UIAlignToWorldPosition::targetPosition)
        .Field("keepAligned", &UIAlignToWorldPosition::keepAligned)
        .Operation("AlignNow", &UIAlignToWorldPosition::AlignNow);
}

void UIAlignToWorldPosition::Start() {
    rectTransform = GetComponent<Engine::RectTransform>();
    AlignNow();
}

void UIAlignToWorldPosition::Update() {
    if (keepAligned) AlignNow();
}

// Does nothing until Start has found a RectTransform.
void UIAlignToWorldPosition::AlignNow() {
    if (rectTransform) UIUtils::AlignToWorldPosition(targetPosition, *rectTransform);
}

void UIAlignToWorldTarget::DeclareFields(Engine::FieldDeclarer<UIAlignToWorldTarget>& f) {
    f.Field("target", &UIAlignToWorldTarget::target).Field("keepAligned", &UIAlignToWorldTarget::keepAligned);
}

void UIAlignToWorldTarget::Start() {
    rectTransform = GetComponent<Engine::RectTransform>();
    Align();
}

void UIAlignToWorldTarget::Update() {
    if (keepAligned) Align();
}

// The target is tested at every call, so with keepAligned one assigned after Start is followed
// from the next Update.
void UIAlignToWorldTarget::Align() {
    if (target && rectTransform) UIUtils::AlignToWorldObject(*target, *rectTransform);
}

}  // namespace QEL::Toolkit

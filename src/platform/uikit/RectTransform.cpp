/*
 * Computes widget rectangles by recursion up the parents to the canvas, afresh on each call, so a
 * changed ancestor or window shows at once.
 */
#include "platform/uikit/RectTransform.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Canvas.h"

Rect RectTransform::parentRect() const {
    // The canvas itself fills its own size; a widget measures from its nearest widget parent.
    if (auto* canvas = GetComponent<Canvas>()) {
        Vector2 size = canvas->size();
        return {0, 0, size.x, size.y};
    }
    Transform* parent = transform()->parent();
    if (!parent) return {};
    if (auto* widget = parent->GetComponent<RectTransform>()) return widget->rect();
    // Reached when the direct parent is no widget: the search goes straight to a canvas, and
    // widgets further up do not count.
    if (auto* canvas = parent->GetComponentInParent<Canvas>(true)) {
        Vector2 size = canvas->size();
        return {0, 0, size.x, size.y};
    }
    return {};
}

Rect RectTransform::rect() const {
    Rect parent = parentRect();
    if (GetComponent<Canvas>()) return parent;
    Vector2 low{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 high{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size = high - low + sizeDelta;
    Vector2 reference{low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
    Vector2 pivotPoint = reference + anchoredPosition;
    // With default anchors, pivot and size under a 1280 wide parent at 0, the reference is 640,
    // the width 100 and the left edge 640 - 50 = 590.
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetRect(float x, float y, float width, float height) {
    anchorMin = anchorMax = pivot = Vector2::zero();
    anchoredPosition = {x, y};
    sizeDelta = {width, height};
}

// The pivot is left alone, as it does not affect a rectangle with zero offset and zero extra size.
void RectTransform::Stretch() {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    anchoredPosition = sizeDelta = Vector2::zero();
}

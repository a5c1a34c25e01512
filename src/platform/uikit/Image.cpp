/*
 * Clamps the fill share, so 1.5 is stored as 1.
 */
#include "platform/uikit/Image.h"

#include <algorithm>

void Image::setFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

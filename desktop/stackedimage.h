#pragma once
// Stacked images: pictures holding several states of one thing one above the
// other, each an equal share of the image's height (the start button's
// normal, hover and open states; the task entry's normal and active states;
// the title-bar buttons' normal, hover and pressed states). One home for "the
// rows of state k", shared by the shell, the start menu and the login screen.
// Header-only, so each module compiles it in.
#include "pixmora/pixmora.h"

namespace desktop {

// The rows of one state: from `top`, `height` rows.
struct StackedState {
    int top;
    int height;
};

// State k (0 the top one) of an image `imageHeight` rows high holding `states`
// states: each is imageHeight / states rows (truncated), so state k starts at
// row k * (imageHeight / states). Rows left over at the bottom belong to none.
constexpr StackedState stackedState(int imageHeight, int states, int k) {
    int height = imageHeight / states;
    return {k * height, height};
}
inline StackedState stackedState(const PxImage* image, int states, int k) {
    return stackedState(image->height, states, k);
}

// Draws state k of a stacked image at (x, y), the image's whole width, with
// pxBlitImage (blend 0 opaque, 1 alpha-blended). Returns pxBlitImage's result.
inline int drawStackedState(int x, int y, PxImage* image, int states, int k, int blend) {
    StackedState state = stackedState(image, states, k);
    return pxBlitImage(x, y, image, 0, state.top, image->width, state.height, blend);
}

}  // namespace desktop

#pragma once

#include "Image.h"

// Some pictures reach the screen through a masked copy: a pixel whose alpha
// byte is at least kMaskedCopyThreshold replaces the destination pixel (alpha
// included), every other pixel is skipped. Soft edges would be cut off or
// copied unblended, so such art is prepared with one of these functions.

inline constexpr int kMaskedCopyThreshold = 0x7E;

// Makes every pixel either fully opaque or fully transparent, for art whose
// copy is shown as it is, with no blending afterwards.
void makeOpaqueOrClear(Image& image);

// Clears every pixel whose centre lies outside `shape`, so a picture drawn
// against its backdrop keeps only its own silhouette.
void cutToShape(Image& image, const Shape& shape);

// For art that is blended once more after the copy, over a backdrop of known
// colour: faint edge pixels are raised to the threshold alpha with a colour
// chosen so that blending them over `backdrop` gives exactly the soft edge
// the art was drawn with. Pixels too faint to matter are cleared.
void matteForMaskedCopy(Image& image, Color backdrop);

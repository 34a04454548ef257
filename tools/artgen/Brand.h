#pragma once

#include "Image.h"

// The system's mark: a rounded tile in the accent gradient with a white "Z".
// `box` is the tile's square in drawing coordinates.
void drawBrandMark(Image& image, Rect box);

// The lower-case word "zorvel" in round strokes, its x-height `xHeight`
// pixels, starting at `origin` (left end of the baseline). Returns the width.
float drawWordmark(Image& image, Vec2 origin, float xHeight, Color color);
float wordmarkWidth(float xHeight);

#pragma once

#include "Shape.h"

// Pictograms designed on a 24 x 24 grid (origin top-left, strokes about two
// units wide). Draw one at another size with Shape::placed(origin, size / 24).
namespace glyph {

inline constexpr float kGrid = 24.0f;

Shape star();
Shape appGrid();
Shape clockFace();
Shape clockHands();
Shape document();
Shape power();
Shape moon();
Shape person();
Shape padlockShackle();
Shape padlockBody();
Shape exitDoor();
Shape exitArrow();
Shape arrowRight();
Shape folderBack();
Shape folderFront();
Shape prompt();
Shape gear();
Shape musicNote();
Shape pictureFrame();
Shape mountains();
Shape sun();
Shape sunWithRays();
Shape calculatorKeys();
Shape textLines();

}

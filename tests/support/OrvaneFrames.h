#pragma once
// Reading the shell's frames: where the pointer is, which start-button state
// shows, whether the panel, the wallpaper, the loading picture and the clock
// text are there, all on exact pixels of the theme's art.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/PngPixels.h"

namespace zv::test::orvane {

// The default theme's art and the demo user's wallpaper, as the tree has them.
struct Art {
    PngPixels loadingPicture, loadingBar, wallpaper, bar, startButton, arrow;
    std::filesystem::path font;

    static Art read(const std::filesystem::path& root);
};

// The pointer's position: the place where every opaque arrow pixel (cut by
// the screen's edges) shows, the one showing most of them; (-1, -1) for none.
std::pair<int, int> findArrow(const PngPixels& frame, const Art& art);

// Which state of a stacked image of `states` states shows at (x, y), judged
// on its opaque pixels outside the arrow at `pointer` (of several that fit,
// the one with the most); -1 for none.
int stackedStateAt(const PngPixels& frame, const PngPixels& image, int states, int x, int y, const Art& art,
                   std::optional<std::pair<int, int>> pointer = std::nullopt);
// Which of the start button's three states (0 normal, 1 hover, 2 open) shows
// at (x, y), judged on its opaque pixels outside the arrow at `pointer`; -1
// for none.
int startButtonStateAt(const PngPixels& frame, const Art& art, int x, int y,
                       std::optional<std::pair<int, int>> pointer = std::nullopt);

// The bar's opaque pixels along the panel from `panelTop`, between the start
// button and the clock.
bool showsBar(const PngPixels& frame, const Art& art, int panelTop);
// The wallpaper at a few spots away from the panel and the pointer's start.
bool showsWallpaper(const PngPixels& frame, const Art& art);
// The loading picture around its bar.
bool showsLoadingPicture(const PngPixels& frame, const Art& art);
// Width of the progress bar drawn over the loading picture: columns from 88
// that match `wholeBar` (a frame with the whole bar) while the rest of the
// bar's rows show the bare picture; -1 when the frame is neither.
int loadingBarWidth(const PngPixels& frame, const PngPixels& wholeBar, const Art& art);

// The clock image of `text` as the shell renders it (44 x 20, the theme font
// at 15 pixels, white, pen at (2, 16)), as alpha values.
std::vector<uint8_t> renderClock(const Art& art, const std::string& text);
// Bounds of the ink of `text` rendered as the clock renders it, in the clock
// image's coordinates, measured on a larger image so that nothing is cut:
// {left, top, right, bottom}, inclusive; left > right when there is none.
struct Bounds {
    int left, top, right, bottom;
};
Bounds clockInkBounds(const Art& art, const std::string& text);
// The frame shows `text` in the clock image at (x, y): its fully covered
// pixels white, its clear pixels the panel.
bool clockShows(const PngPixels& frame, const Art& art, const std::string& text, int x, int y);

}  // namespace zv::test::orvane

/*
 * Checks captured frames of the loading and home screens against the theme's art. Art::read loads
 * the images and the font path, and every comparison uses RGB only, ignoring alpha. findArrow
 * finds the cursor by trying every on-screen position. stackedStateAt chooses which of the
 * vertically stacked button states shows, skipping pixels under the cursor. loadingBarWidth finds
 * where the filled bar gives way to the picture. The clock helpers render text with pixmora and
 * compare its ink with the frame.
 */
#include "support/OrvaneFrames.h"

#include <algorithm>
#include <mutex>

#include "pixmora.h"
#include "support/ScheduledTest.h"

namespace zv::test::orvane {

namespace {

constexpr uint32_t kRgb = 0x00FFFFFF;
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;
constexpr int kProgressColumn = 88;
constexpr int kProgressRow = 101;
constexpr int kClockWidth = 44;
constexpr int kClockHeight = 20;
constexpr int kClockPen = 2;
constexpr int kClockBaseline = 16;

// Masks off the top byte, so frames and art with different alpha still compare equal.
bool sameColour(uint32_t a, uint32_t b) { return (a & kRgb) == (b & kRgb); }
bool opaque(uint32_t pixel) { return pixel >> 24 == 0xFF; }

bool insideArrow(const Art& art, std::optional<std::pair<int, int>> pointer, int x, int y) {
    return pointer && x >= pointer->first && x < pointer->first + art.arrow.width && y >= pointer->second &&
           y < pointer->second + art.arrow.height;
}

// Columns [from, to) of the bar's rows show `expected`.
bool barColumnsMatch(const PngPixels& frame, const PngPixels& expected, int from, int to, int rows) {
    for (int y = kProgressRow; y < kProgressRow + rows; ++y)
        for (int x = from; x < to; ++x)
            if (!sameColour(frame.at(x, y), expected.at(x, y))) return false;
    return true;
}

}  // namespace

Art Art::read(const std::filesystem::path& root) {
    const std::filesystem::path theme = root / "skin/themes/default";
    // The braced list fills Art's members in declaration order, so reordering either one moves
    // images into other members.
    return {readPng(theme / "loading.png"),        readPng(theme / "loading_state.png"),
            readPng(root / "home/bramo/background.png"), readPng(theme / "bar.png"),
            readPng(theme / "strovia.png"),        readPng(root / "skin/cursors/default/arrow.png"),
            theme / "font.ttf"};
}

std::pair<int, int> findArrow(const PngPixels& frame, const Art& art) {
    // Only opaque arrow pixels are compared; transparent ones show whatever lies beneath.
    std::vector<std::pair<int, int>> solid;
    for (int y = 0; y < art.arrow.height; ++y)
        for (int x = 0; x < art.arrow.width; ++x)
            if (opaque(art.arrow.at(x, y))) solid.emplace_back(x, y);
    // Near the right and bottom edges only part of the arrow shows: the place
    // that shows the most of it wins.
    std::pair<int, int> best = {-1, -1};
    int bestVisible = 0;
    // Tries every top-left corner on screen. If no position matches with at least one pixel
    // visible, the result stays {-1, -1}.
    for (int top = 0; top < kScreenHeight; ++top)
        for (int left = 0; left < kScreenWidth; ++left) {
            int visible = 0;
            bool all = true;
            for (auto [dx, dy] : solid) {
                int x = left + dx, y = top + dy;
                if (x >= kScreenWidth || y >= kScreenHeight) continue;
                if (!sameColour(frame.at(x, y), art.arrow.at(dx, dy))) {
                    all = false;
                    break;
                }
                ++visible;
            }
            // The strict comparison keeps the first of equally visible positions in row-major
            // order.
            if (all && visible > bestVisible) best = {left, top}, bestVisible = visible;
        }
    return best;
}

int stackedStateAt(const PngPixels& frame, const PngPixels& image, int states, int x, int y, const Art& art,
                   std::optional<std::pair<int, int>> pointer) {
    // A state may have few opaque pixels (or none): of the states whose
    // opaque pixels all show, the one with the most of them is the answer.
    int stateHeight = image.height / states;
    int best = -1, bestCount = -1;
    for (int state = 0; state < states; ++state) {
        bool all = true;
        int count = 0;
        for (int row = 0; row < stateHeight && all; ++row)
            for (int column = 0; column < image.width && all; ++column) {
                uint32_t pixel = image.at(column, state * stateHeight + row);
                // Pixels under the pointer are neither compared nor counted.
                if (!opaque(pixel) || insideArrow(art, pointer, x + column, y + row)) continue;
                all = sameColour(frame.at(x + column, y + row), pixel);
                ++count;
            }
        // A state with no opaque pixels counts 0, so it wins only when no state with pixels
        // matches. The result is -1 when none match.
        if (all && count > bestCount) best = state, bestCount = count;
    }
    return best;
}

int startButtonStateAt(const PngPixels& frame, const Art& art, int x, int y,
                       std::optional<std::pair<int, int>> pointer) {
    return stackedStateAt(frame, art.startButton, 3, x, y, art, pointer);
}

bool showsBar(const PngPixels& frame, const Art& art, int panelTop) {
    for (int y = panelTop; y < kScreenHeight; ++y)
        for (int x = 40; x < 430; ++x) {
            uint32_t pixel = art.bar.at(x, y - panelTop);
            // Only bar pixels with alpha of at least 0x7E must match; fainter ones are ignored.
            // Only columns 40 to 429 are checked.
            if (pixel >> 24 >= 0x7E && !sameColour(frame.at(x, y), pixel)) return false;
        }
    return true;
}

bool showsWallpaper(const PngPixels& frame, const Art& art) {
    // Six fixed spots are enough to tell the wallpaper from other screens.
    const std::pair<int, int> spots[] = {{20, 20}, {460, 20}, {20, 200}, {460, 200}, {100, 100}, {380, 60}};
    for (auto [x, y] : spots)
        if (!sameColour(frame.at(x, y), art.wallpaper.at(x, y))) return false;
    return true;
}

bool showsLoadingPicture(const PngPixels& frame, const Art& art) {
    for (int y = 0; y < kScreenHeight; y += 3)
        for (int x = 0; x < kScreenWidth; x += 3) {
            // Samples every third pixel. The bar's rows from kProgressColumn to the right edge are
            // skipped, since they may show progress.
            bool onBar = y >= kProgressRow && y < kProgressRow + art.loadingBar.height && x >= kProgressColumn;
            if (!onBar && !sameColour(frame.at(x, y), art.loadingPicture.at(x, y))) return false;
        }
    return true;
}

int loadingBarWidth(const PngPixels& frame, const PngPixels& wholeBar, const Art& art) {
    if (!showsLoadingPicture(frame, art)) return -1;
    int rows = art.loadingBar.height;
    int end = kProgressColumn + art.loadingBar.width;
    // Tries widths from full down to 0, and the first split where the left part matches wholeBar
    // and the right part matches the picture wins. Example: with 120 columns filled, the split is
    // at column 208.
    for (int width = art.loadingBar.width; width >= 0; --width) {
        int split = kProgressColumn + width;
        if (barColumnsMatch(frame, wholeBar, kProgressColumn, split, rows) &&
            barColumnsMatch(frame, art.loadingPicture, split, end, rows))
            return width;
    }
    return -1;
}

namespace {

// Draws `text` with the theme font at the clock's size, white, pen at `pen`,
// into a width x height heap image and returns its alpha values.
std::vector<uint8_t> renderText(const Art& art, const std::string& text, int width, int height,
                                std::pair<int, int> pen) {
    static std::once_flag pixmoraReady;
    // call_once makes the pixmora setup run only once, even when tests render from several
    // threads.
    std::call_once(pixmoraReady, [] { zv::test::initPixmora(); });
    std::vector<uint8_t> alpha(size_t(width) * height);
    PxFont* font = pxLoadFont(art.font.c_str());
    // If the font fails to load, all alpha values stay zero: clockShows then returns false and
    // clockInkBounds returns its starting bounds.
    if (!font) return alpha;
    pxSetFontSize(font, 15);
    PxImage* image = pxNewImage(int16_t(width), int16_t(height), 0);
    // The text is drawn opaque white, so the alpha byte carries the glyph coverage alone.
    pxDrawTextToImage(font, pen.first, pen.second, text.c_str(), 0xFFFFFFFF, image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = uint8_t(image->pixels[y * image->textureWidth + x] >> 24);
    pxDeleteImage(image);
    pxDeleteFont(font);
    return alpha;
}

}  // namespace

std::vector<uint8_t> renderClock(const Art& art, const std::string& text) {
    return renderText(art, text, kClockWidth, kClockHeight, {kClockPen, kClockBaseline});
}

Bounds clockInkBounds(const Art& art, const std::string& text) {
    // A 20-pixel margin catches ink that spills outside the clock box. Subtracting it gives bounds
    // relative to the box, which can be negative or exceed 44 by 20.
    const int margin = 20, width = kClockWidth + 2 * margin, height = kClockHeight + 2 * margin;
    std::vector<uint8_t> alpha = renderText(art, text, width, height, {kClockPen + margin, kClockBaseline + margin});
    // With no inked pixel, these starting values come back unchanged.
    Bounds bounds = {width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[size_t(y) * width + x]) {
                bounds.left = std::min(bounds.left, x - margin);
                bounds.right = std::max(bounds.right, x - margin);
                bounds.top = std::min(bounds.top, y - margin);
                bounds.bottom = std::max(bounds.bottom, y - margin);
            }
    return bounds;
}

bool clockShows(const PngPixels& frame, const Art& art, const std::string& text, int x, int y) {
    std::vector<uint8_t> alpha = renderClock(art, text);
    int covered = 0;
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 44; ++column) {
            uint8_t a = alpha[size_t(row) * 44 + column];
            uint32_t shown = frame.at(x + column, y + row);
            // The bar sits at the screen's bottom, so frame row y maps to bar row y minus (272
            // minus the bar's height).
            uint32_t panel = art.bar.at(x + column, y + row - (kScreenHeight - art.bar.height));
            // Fully inked pixels must be white and fully clear ones must show the panel. Partly
            // covered edge pixels are not checked.
            if (a == 0xFF) {
                ++covered;
                if (!sameColour(shown, 0xFFFFFFFF)) return false;
            } else if (a == 0 && !sameColour(shown, panel)) {
                return false;
            }
        }
    // Requires at least one fully inked pixel, so blank text or a failed render never matches.
    return covered > 0;
}

}  // namespace zv::test::orvane

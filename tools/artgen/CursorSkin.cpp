#include "CursorSkin.h"

#include "Palette.h"

#include <vector>

namespace {

constexpr int kArrowImageWidth = 16;
constexpr int kArrowImageHeight = 22;
// The outline is this wide inside the arrow's silhouette.
constexpr float kOutlineWidth = 1.05f;
constexpr Vec2 kShadowOffset {1.2f, 1.6f};
constexpr float kShadowSoftness = 2.5f;
constexpr float kShadowOpacity = 0.35f;

// The classic arrow, 12 x 19 pixels, with its tip on pixel (0, 0): the shell
// treats the image's top-left pixel as the point that clicks.
Shape arrowSilhouette()
{
    return shape::polygon({{0, 0}, {0, 16.8f}, {4, 13}, {6.8f, 19.3f}, {10.2f, 17.8f}, {7.5f, 11.8f}, {12.3f, 11.8f}})
        .translated({0.15f, 0.0f});
}

}

void writeCursorSkin(OutputTree& tree, const std::string& cursorDir)
{
    Image arrow(kArrowImageWidth, kArrowImageHeight);
    Shape const silhouette = arrowSilhouette();
    arrow.fillSoft(silhouette.translated(kShadowOffset), paint::solid(kBlack), kShadowSoftness, kShadowOpacity);
    arrow.fill(silhouette, paint::solid(palette::kChromeOutline));
    arrow.fill(silhouette.offset(-kOutlineWidth), paint::vertical(0, 19, kWhite, Color::hex(0xE4E9F2)));
    tree.writePng(cursorDir + "/arrow.png", arrow);
}

// The rules the desktop modules share: the stick's steps with the dead zone
// and the pointer's clamps, the inclusive hit test, the rows of a stacked
// image's states, and which user names are accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/pointer.h"
#include "desktop/stackedimage.h"
#include "desktop/username.h"

namespace {

OvPointer pointerAt(int16_t x, int16_t y) {
    OvPointer pointer{};
    pointer.x = x;
    pointer.y = y;
    return pointer;
}

CtrlData stick(uint8_t x, uint8_t y) {
    CtrlData sample{};
    sample.stickX = x;
    sample.stickY = y;
    return sample;
}

TEST(DesktopRulesTest, StickStepsAroundTheDeadZone) {
    struct Case {
        uint8_t value;
        int step;
    };
    const Case cases[] = {
        {0, -4},  {31, -4}, {32, -3}, {63, -3}, {64, -2},  {95, -2},  {96, 0},   {128, 0},
        {150, 0}, {151, 0}, {159, 0}, {160, 1}, {191, 1},  {192, 2},  {224, 3},  {255, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop::stickStep(c.value), c.step) << int(c.value);
        OvPointer pointer = pointerAt(240, 136);
        desktop::movePointer(pointer, stick(c.value, c.value));
        EXPECT_EQ(pointer.x, 240 + c.step) << int(c.value);
        EXPECT_EQ(pointer.y, 136 + c.step) << int(c.value);
    }
}

TEST(DesktopRulesTest, PointerStaysOnTheScreenOneShortOfTheLastColumnAndRow) {
    struct Case {
        int16_t x, y;
        uint8_t stickX, stickY;
        int16_t movedX, movedY;
    };
    const Case cases[] = {
        {1, 2, 0, 0, 0, 0},            // left and up stop at 0
        {477, 269, 255, 255, 478, 270},  // right and down stop at 478 and 270
        {478, 270, 255, 255, 478, 270},  // and stay there
        {478, 270, 128, 128, 478, 270},
        {0, 0, 140, 100, 0, 0},          // the dead zone moves nothing
    };
    for (const Case& c : cases) {
        OvPointer pointer = pointerAt(c.x, c.y);
        desktop::movePointer(pointer, stick(c.stickX, c.stickY));
        EXPECT_EQ(pointer.x, c.movedX) << c.x << ", " << c.y;
        EXPECT_EQ(pointer.y, c.movedY) << c.x << ", " << c.y;
    }
}

TEST(DesktopRulesTest, HitTestIncludesBothEdges) {
    // The start menu's area above a 32-row panel: (0, 18) to (217, 240).
    EXPECT_TRUE(desktop::pointerIn(pointerAt(217, 18), 0, 18, 217, 222));
    EXPECT_TRUE(desktop::pointerIn(pointerAt(0, 240), 0, 18, 217, 222));
    EXPECT_FALSE(desktop::pointerIn(pointerAt(218, 17), 0, 18, 217, 222));
    EXPECT_FALSE(desktop::pointerIn(pointerAt(100, 241), 0, 18, 217, 222));
    // Rows 0 and 1 of the menu's list share the line y = 80: both hold it.
    EXPECT_TRUE(desktop::pointerIn(10, 80, 1, 51, 198, 29));
    EXPECT_TRUE(desktop::pointerIn(10, 80, 1, 80, 198, 29));
}

TEST(DesktopRulesTest, StatesOfAStackedImage) {
    // A start button 66 rows high holds three states of 22 rows.
    EXPECT_EQ(desktop::stackedState(66, 3, 0).top, 0);
    EXPECT_EQ(desktop::stackedState(66, 3, 2).top, 44);
    EXPECT_EQ(desktop::stackedState(66, 3, 2).height, 22);
    // A 67-row image: states of 22 rows, the last row belongs to none.
    EXPECT_EQ(desktop::stackedState(67, 3, 1).top, 22);
    EXPECT_EQ(desktop::stackedState(67, 3, 1).height, 22);
    // The task entry's two states.
    EXPECT_EQ(desktop::stackedState(28, 2, 1).top, 14);
}

TEST(DesktopRulesTest, UserNames) {
    for (const std::string& name : std::vector<std::string>{"bramo", "a", "Jo_Ann-2.0", std::string(31, 'x')})
        EXPECT_TRUE(desktop::isValidUserName(name)) << name;
    const std::vector<std::string> refused = {"",    ".hidden",   "..",           "../root",
                                              "a/b", "two words", "caf\xC3\xA9", std::string(32, 'x'),
                                              std::string("nul\0byte", 8)};
    for (const std::string& name : refused)
        EXPECT_FALSE(desktop::isValidUserName(name)) << name;
}

}  // namespace

// The plan of a pass's frame draws: what the desktop picture and each frame
// leave out must be drawn over by a later frame, so that the pass paints
// every pixel as it would drawing everything whole. Checked by painting both
// ways, the planned one in the parts the shell blits, on a grid of who drew
// each pixel last: a headless run's back buffer mostly holds the same picture
// from two passes before, which would hide a part left undrawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orvane/shell.h"

namespace {

using ov::ScreenRect;

constexpr int kPanelTop = 240;
constexpr int kDesktop = -1;
constexpr int kNothing = -2;  // what the back buffer held

struct Window {
    int x, y, frameWidth, frameHeight;
    bool minimised;
};

struct Layout {
    const char* name;
    std::vector<Window> windows;
    int focused;
    bool focusClicked;
};

class Grid {
public:
    Grid() : m_cells(kScreenWidth * kScreenHeight, kNothing) {}

    void paint(const ScreenRect& area, int who) {
        for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, kScreenHeight); ++y)
            for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, kScreenWidth); ++x)
                m_cells[y * kScreenWidth + x] = who;
    }

    // Paints the parts the shell blits around `hole`.
    void paintAround(const ScreenRect& area, const ScreenRect& hole, int who) {
        ScreenRect parts[ov::kMostPartsAroundAHole];
        int count = ov::partsAround(area, hole, parts);
        for (int i = 0; i < count; ++i) paint(parts[i], who);
    }

    bool operator==(const Grid&) const = default;

private:
    std::vector<int> m_cells;
};

class OrvaneFrameCoverTest : public ::testing::Test {
protected:
    // The shell with `layout`'s windows: their frames are bare records, the
    // plan reads only their sizes.
    ov::Shell& arrange(const Layout& layout) {
        m_shell = std::make_unique<ov::Shell>();
        ov::Shell& s = *m_shell;
        s.panelTop = kPanelTop;
        for (size_t i = 0; i < layout.windows.size(); ++i) {
            const Window& w = layout.windows[i];
            m_frames[i] = PxImage{};
            m_frames[i].width = int16_t(w.frameWidth);
            m_frames[i].height = int16_t(w.frameHeight);
            OvWindow& slot = s.windows.slots[i];
            slot.used = 1;
            slot.minimised = w.minimised;
            slot.x = int16_t(w.x);
            slot.y = int16_t(w.y);
            slot.frame = &m_frames[i];
        }
        s.windows.focusedWindow = layout.focused;
        s.windows.focusClicked = layout.focusClicked;
        return s;
    }

    std::unique_ptr<ov::Shell> m_shell;
    PxImage m_frames[ov::kWindowSlots];
};

const ScreenRect kScreenArea = {0, 0, kScreenWidth, kScreenHeight};

TEST_F(OrvaneFrameCoverTest, WhatThePlanLeavesOutIsDrawnOverByALaterFrame) {
    const Layout layouts[] = {
        // The benchmark's three windows, one inside the other.
        {"nested", {{108, 58, 264, 156}, {136, 72, 208, 128}, {161, 82, 158, 108}}, 2, false},
        // The drawing-order scenario's, with each focus after a click.
        {"crossed, 0 focused", {{136, 72, 208, 128}, {176, 42, 128, 188}, {249, 149, 168, 88}}, 0, true},
        {"crossed, 1 focused", {{136, 72, 208, 128}, {176, 42, 128, 188}, {249, 149, 168, 88}}, 1, true},
        {"crossed, 2 focused", {{136, 72, 208, 128}, {176, 42, 128, 188}, {249, 149, 168, 88}}, 2, true},
        {"crossed, none focused", {{136, 72, 208, 128}, {176, 42, 128, 188}, {249, 149, 168, 88}}, -1, true},
        // Off the screen's left and top edges, and one cut at the panel.
        {"off the edges", {{-38, -2, 264, 156}, {300, 200, 264, 156}, {100, 150, 208, 128}}, 1, false},
        {"maximised over minimised ones",
         {{108, 58, 264, 156, true}, {0, 0, 480, 240}, {136, 72, 208, 128, true}}, 1, false},
        {"small ones, not worth their blits", {{10, 10, 60, 40}, {40, 30, 60, 40}, {70, 50, 60, 40}}, 2, false},
        {"one window", {{108, 58, 264, 156}}, 0, false},
        {"none", {}, -1, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ov::Shell& s = arrange(layout);
        ov::FrameDrawPlan plan;
        ov::planFrameDraws(s, false, plan);
        ASSERT_TRUE(plan.known);
        Grid whole, planned;
        whole.paint(kScreenArea, kDesktop);
        planned.paintAround(kScreenArea, ov::plannedDesktopHole(plan), kDesktop);
        for (int k = 0; k < plan.count; ++k) {
            whole.paint(plan.areas[k], plan.slots[k]);
            planned.paintAround(plan.areas[k], plan.holes[k], plan.slots[k]);
        }
        EXPECT_TRUE(planned == whole);
    }
}

TEST_F(OrvaneFrameCoverTest, FramesAreDrawnInTheWindowPassOrderWithTheirAreasCutAtThePanel) {
    struct Case {
        Layout layout;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{"by creation", {{100, 50, 200, 100}, {150, 80, 200, 100}, {200, 110, 200, 100}}, 2, false}, {0, 1, 2}},
        {{"focus on 0, no click", {{100, 50, 200, 100}, {150, 80, 200, 100}, {200, 110, 200, 100}}, 0, false},
         {1, 2, 0}},
        {{"focus on 0 by a click", {{100, 50, 200, 100}, {150, 80, 200, 100}, {200, 110, 200, 100}}, 0, true},
         {1, 2, 1, 0}},
        {{"focus on 2 by a click", {{100, 50, 200, 100}, {150, 80, 200, 100}, {200, 110, 200, 100}}, 2, true},
         {0, 1, 0, 2}},
        {{"slot 0 minimised", {{100, 50, 200, 100, true}, {150, 80, 200, 100}, {200, 110, 200, 100}}, 2, true},
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.name);
        ov::Shell& s = arrange(c.layout);
        ov::FrameDrawPlan plan;
        ov::planFrameDraws(s, false, plan);
        EXPECT_EQ(std::vector<int>(plan.slots, plan.slots + plan.count), c.order);
        // A draw's first hole when the same window is drawn again is the
        // whole of its area: its first frame is not drawn at all.
        if (c.order.size() == 4) {
            EXPECT_EQ(plan.holes[0], plan.areas[0]);
        }
    }
    ov::Shell& s = arrange({"cut at the panel", {{300, 200, 264, 156}}, 0, false});
    ov::FrameDrawPlan plan;
    ov::planFrameDraws(s, false, plan);
    ASSERT_EQ(plan.count, 1);
    EXPECT_EQ(plan.areas[0], (ScreenRect{300, 200, 180, 40}));
}

// A press may move, raise, hide or rebuild a window in the middle of the
// pass: nothing is left out then.
TEST_F(OrvaneFrameCoverTest, NothingIsPlannedWhileCrossIsDown) {
    ov::Shell& s = arrange({"nested", {{108, 58, 264, 156}, {136, 72, 208, 128}}, 1, false});
    ov::FrameDrawPlan plan;
    ov::planFrameDraws(s, true, plan);
    EXPECT_FALSE(plan.known);
    EXPECT_TRUE(ov::plannedDesktopHole(plan).empty());
    ov::planFrameDraws(s, false, plan);
    EXPECT_EQ(ov::plannedDesktopHole(plan), (ScreenRect{108, 58, 264, 156}));
}

}  // namespace

#pragma once
// Reference screenshots: a frame compared, pixel for pixel, with a picture
// under tests/references/ (RGB; the display shows no alpha).
//
//     EXPECT_FRAME_MATCHES_REFERENCE(run.screenshot("menu.png"), "strovia/menu-favourites");
//
// compares with tests/references/strovia/menu-favourites.png. When the frame
// differs, or the reference is not there yet, the test fails and the frame is
// written next to the build as reference-failures/<name>.actual.png, with
// <name>.difference.png beside it (differing pixels in red over a faded
// copy of the reference); the message names both files. Look at them; if the
// new frame is right, make it the reference with
//
//     scripts/accept-references strovia/menu-favourites
//
// A test run never writes under tests/: references change only by that
// deliberate command (README, "Reference screenshots").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Display.h"

namespace zv::test {

// The reference picture of `name`, and where a failed comparison leaves the
// actual frame and the difference picture.
std::filesystem::path referencePicture(const std::string& name);
std::filesystem::path actualPicture(const std::string& name);
std::filesystem::path differencePicture(const std::string& name);

::testing::AssertionResult frameMatchesReference(const Frame& frame, const std::string& name);

}  // namespace zv::test

#define EXPECT_FRAME_MATCHES_REFERENCE(frame, name) EXPECT_TRUE(::zv::test::frameMatchesReference(frame, name))
#define ASSERT_FRAME_MATCHES_REFERENCE(frame, name) ASSERT_TRUE(::zv::test::frameMatchesReference(frame, name))

/*
 * Compares a rendered frame with its reference PNG pixel for pixel, ignoring alpha, and turns any
 * mismatch into a gtest failure whose message gives the count, the bounding box and the colours at
 * the first differing pixel. frameMatchesReference first clears the failure pictures of an earlier
 * run, then reads the reference. A missing or wrongly sized reference writes only the actual
 * frame. A pixel mismatch writes both the actual frame and the difference picture built by
 * compare. Reference pictures are only read here; failure pictures go under a separate directory.
 */
#include "harness/ReferenceScreenshot.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "support/PngPixels.h"

namespace zv::test {

namespace {

namespace fs = std::filesystem;

const fs::path kReferenceDirectory = ZORVEL_REFERENCE_DIR;
const fs::path kFailureDirectory = ZORVEL_REFERENCE_FAILURE_DIR;
constexpr char kAcceptCommand[] = "scripts/accept-references";

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kDifferenceColour = 0xFF0000FF;  // 0xAABBGGRR: red

// The reference's pixel, faded to a light grey, so that the red stands out.
uint32_t faded(uint32_t pixel) {
    uint32_t red = pixel & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel >> 16 & 0xFF;
    // The channel average (0 to 255) is scaled into 160 to 255, so black fades to grey 160 and
    // white stays 255. The division by 3 comes first, so the average is truncated before scaling.
    uint32_t grey = 160 + (red + green + blue) / 3 * 95 / 255;
    return kOpaque | grey << 16 | grey << 8 | grey;
}

std::string colourText(uint32_t pixel) {
    char text[8];
    // Pixels are stored as 0xAABBGGRR, so the low byte is printed first to give #RRGGBB:
    // 0xFF0000FF prints "#FF0000". The 8-byte buffer fits "#", six digits and the terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", pixel & 0xFF, pixel >> 8 & 0xFF, pixel >> 16 & 0xFF);
    return text;
}

struct Comparison {
    int differing = 0;
    int firstX = -1, firstY = -1;
    // The box starts inverted so that the first differing pixel sets all four edges. right stays
    // -1 while nothing differs.
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    Frame difference;
};

Comparison compare(const Frame& frame, const PngPixels& reference) {
    Comparison result;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            uint32_t expected = reference.at(x, y), actual = frame.at(x, y);
            bool same = (expected & kRgbMask) == (actual & kRgbMask);
            result.difference.pixels[size_t(y) * kScreenWidth + x] = same ? faded(expected) : kDifferenceColour;
            if (same) continue;
            // The post-increment sees 0 only once, so the first differing pixel in row-major order
            // is kept. That is the topmost, then leftmost, one.
            if (result.differing++ == 0) result.firstX = x, result.firstY = y;
            result.left = std::min(result.left, x), result.right = std::max(result.right, x);
            result.top = std::min(result.top, y), result.bottom = std::max(result.bottom, y);
        }
    return result;
}

void removeFailurePictures(const std::string& name) {
    std::error_code ignored;
    fs::remove(actualPicture(name), ignored);
    fs::remove(differencePicture(name), ignored);
}

// Writes a picture of a failed comparison; the text to add to the message.
std::string writeFailurePicture(const Frame& frame, const fs::path& file, const char* what) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    Result<void> written = writeFramePng(frame, file.string());
    // If writing fails, the writer's error text takes the place of the file name, so the message
    // still explains why the picture is absent.
    return written ? std::string(what) + ": " + file.string() : written.error();
}

std::string acceptHint(const std::string& name) {
    return "if the frame is right, make it the reference with " + std::string(kAcceptCommand) + " " + name;
}

}  // namespace

fs::path referencePicture(const std::string& name) { return kReferenceDirectory / (name + ".png"); }
fs::path actualPicture(const std::string& name) { return kFailureDirectory / (name + ".actual.png"); }
fs::path differencePicture(const std::string& name) { return kFailureDirectory / (name + ".difference.png"); }

::testing::AssertionResult frameMatchesReference(const Frame& frame, const std::string& name) {
    // Stale pictures from an earlier failing run are removed first, so a passing comparison leaves
    // none behind.
    removeFailurePictures(name);
    fs::path reference = referencePicture(name);
    PngPixels expected = readPng(reference);
    // An empty pixel buffer from readPng is taken as no readable reference. A size mismatch is
    // checked before compare, which reads every screen coordinate of the reference.
    if (expected.pixels.empty() || expected.width != kScreenWidth || expected.height != kScreenHeight) {
        std::string problem = expected.pixels.empty() ? "there is no readable reference picture "
                                                      : "the reference picture is not 480 x 272: ";
        return ::testing::AssertionFailure()
               << problem << reference.string() << "; "
               << writeFailurePicture(frame, actualPicture(name), "the frame") << "; " << acceptHint(name);
    }
    Comparison result = compare(frame, expected);
    if (result.differing == 0) return ::testing::AssertionSuccess();
    // These are the colours at the first differing pixel, reported as got instead of wanted.
    uint32_t wanted = expected.at(result.firstX, result.firstY), got = frame.at(result.firstX, result.firstY);
    return ::testing::AssertionFailure()
           << "the frame differs from " << reference.string() << " in " << result.differing << " pixels, within ("
           << result.left << ", " << result.top << ") to (" << result.right << ", " << result.bottom
           << "); the first at (" << result.firstX << ", " << result.firstY << ") is " << colourText(got)
           << " instead of " << colourText(wanted) << "; "
           << writeFailurePicture(frame, actualPicture(name), "actual") << "; "
           << writeFailurePicture(result.difference, differencePicture(name), "difference") << "; "
           << acceptHint(name);
}

}  // namespace zv::test

// The README's user's guide shows pictures under docs/guide/ that
// scripts/guide-pictures takes from the demonstration data/demo/session.txt
// (data/demo/guide-pictures.txt names them). Here the demonstration is played
// again by the zorvel program, headless, and every committed picture must be
// the file it writes now, byte for byte; and the README, the list and the folder must agree, so
// that no picture the guide shows is missing, stale or made by nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/HeadlessProgram.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using zv::test::PngPixels;

const fs::path kProgram = ZORVEL_PROGRAM;
const fs::path kSource = ZORVEL_SOURCE_DIR;
const fs::path kDemonstration = kSource / "data/demo/session.txt";
const fs::path kPictureList = kSource / "data/demo/guide-pictures.txt";
const fs::path kPictureFolder = kSource / "docs/guide";
const fs::path kReadme = kSource / "README.md";
// Where a picture that is out of date leaves the one the program draws now.
const fs::path kFailureFolder = ZORVEL_GUIDE_FAILURE_DIR;
constexpr char kRefreshCommand[] = "scripts/guide-pictures";

struct GuidePicture {
    std::string screenshot;  // as the demonstration names it
    std::string picture;     // under docs/guide/
};

// The list's lines "SCREENSHOT PICTURE"; blank lines and comments are skipped.
std::vector<GuidePicture> pictureList() {
    std::vector<GuidePicture> list;
    std::ifstream file(kPictureList);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        GuidePicture entry;
        if (!(words >> entry.screenshot) || entry.screenshot[0] == '#') continue;
        std::string extra;
        EXPECT_TRUE(words >> entry.picture && !(words >> extra)) << kPictureList << ": \"" << line << "\"";
        list.push_back(entry);
    }
    return list;
}

// What differs between two pictures whose files differ: their size or their
// pixels, or else only the bytes of their files.
std::string describeDifference(const PngPixels& committed, const PngPixels& drawn) {
    if (committed.pixels.empty()) return "it is missing or not a PNG file";
    if (committed.width != drawn.width || committed.height != drawn.height)
        return "it is " + std::to_string(committed.width) + " x " + std::to_string(committed.height) + ", not " +
               std::to_string(drawn.width) + " x " + std::to_string(drawn.height);
    int differing = 0, left = drawn.width, top = drawn.height, right = -1, bottom = -1;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (committed.at(x, y) == drawn.at(x, y)) continue;
            ++differing;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (differing == 0) return "the pixels are the same, but the files' bytes differ (the PNG writer has changed)";
    return std::to_string(differing) + " pixels differ, within (" + std::to_string(left) + ", " +
           std::to_string(top) + ") to (" + std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

TEST(GuidePicturesTest, TheGuidesPicturesAreWhatTheProgramDrawsNow) {
    std::vector<GuidePicture> list = pictureList();
    ASSERT_FALSE(list.empty()) << "no pictures listed in " << kPictureList;
    zv::test::TemporaryDirectory scratch;
    fs::path log = scratch.path() / "zorvel.log";
    int status = zv::test::runWithoutDisplay(
        kProgram, {"--headless", "--output", (scratch.path() / "shots").string(), "--script", kDemonstration.string()},
        log, log);
    ASSERT_EQ(status, 0) << zv::test::fileBytes(log);

    for (const GuidePicture& entry : list) {
        SCOPED_TRACE(entry.picture);
        fs::path drawnFile = scratch.path() / "shots" / entry.screenshot;
        PngPixels drawn = zv::test::readPng(drawnFile);
        ASSERT_FALSE(drawn.pixels.empty()) << kDemonstration << " takes no screenshot " << entry.screenshot;
        // Headless runs are repeatable byte for byte, so the files must be the
        // same: a refresh then leaves the committed pictures untouched.
        fs::path committedFile = kPictureFolder / entry.picture;
        if (fs::exists(committedFile) && zv::test::fileBytes(committedFile) == zv::test::fileBytes(drawnFile))
            continue;
        std::string difference = describeDifference(zv::test::readPng(committedFile), drawn);
        std::error_code error;
        fs::path now = kFailureFolder / entry.picture;
        fs::create_directories(kFailureFolder, error);
        fs::copy_file(drawnFile, now, fs::copy_options::overwrite_existing, error);
        ADD_FAILURE() << committedFile.string() << " is not what the program draws now (screenshot "
                      << entry.screenshot << " of " << kDemonstration.string() << "): " << difference
                      << "; the picture drawn now: " << (error ? "could not be kept, " + error.message() : now.string())
                      << "; look at it, then refresh the guide's pictures with " << kRefreshCommand
                      << " and commit them";
    }
}

// The pictures under docs/guide/ that the README shows.
std::set<std::string> picturesTheReadmeShows() {
    std::string readme = zv::test::fileBytes(kReadme);
    std::set<std::string> shown;
    std::regex link(R"(\]\(docs/guide/([^)\s]+)\))");
    for (std::sregex_iterator it(readme.begin(), readme.end(), link), end; it != end; ++it) shown.insert((*it)[1]);
    return shown;
}

TEST(GuidePicturesTest, TheReadmeTheListAndTheFolderAgree) {
    std::set<std::string> listed;
    for (const GuidePicture& entry : pictureList())
        EXPECT_TRUE(listed.insert(entry.picture).second) << entry.picture << " is listed twice in " << kPictureList;
    std::set<std::string> shown = picturesTheReadmeShows();
    EXPECT_FALSE(shown.empty()) << "the README shows no picture of docs/guide/";
    for (const std::string& picture : shown)
        EXPECT_TRUE(listed.count(picture)) << "the README shows docs/guide/" << picture << ", which "
                                           << kPictureList.string() << " does not list, so " << kRefreshCommand
                                           << " does not make it";
    for (const std::string& picture : listed)
        EXPECT_TRUE(shown.count(picture)) << kPictureList.string() << " lists " << picture
                                          << ", which the README does not show";
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(kPictureFolder, error))
        EXPECT_TRUE(listed.count(file.path().filename().string()))
            << file.path().string() << " is made by nothing (not in " << kPictureList.string() << ")";
    EXPECT_FALSE(error) << kPictureFolder << ": " << error.message();
}

}  // namespace

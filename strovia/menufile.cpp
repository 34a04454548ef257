// The readers of the menu file: the favourites, the application groups and
// the leave texts, each pre-rendered once into a list surface.
//
// The file is read with a line reader into fixed buffers; a keyword counts
// wherever it stands in a line. Every field is cut to its buffer, and an item
// line is taken apart by one scan (scanItemLine) in both passes, so the
// filling pass finds exactly the entries the counting pass counted.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/debugscreen.h"
#include "strovia/menu.h"

namespace {

// The menu file and the group icon, in the installation tree.
constexpr char kMenuFileFormat[] = "%s/usr/share/strovia/config-%s";
constexpr int kMenuPathBytes = 2048;
constexpr char kGroupIconPath[] = "skin/icons/folder24.png";

// Line buffers: the item reader's lines are longer than the others'.
constexpr int kItemLineBytes = 2048;
constexpr int kGroupLineBytes = 512;
constexpr int kLeaveLineBytes = 512;

// Keywords of the file.
constexpr char kItemKeyword[] = "SUB_ITEM";
constexpr char kItemPrefix[] = "SUB_ITEM=";
constexpr char kGroupKeyword[] = "BASE_GROUP";
constexpr char kGroupEndKeyword[] = "END_BASE_GROUP";
constexpr char kGroupFormat[] = "\tBASE_GROUP=%63s";
constexpr char kLeaveSection[] = "LEAVE_TEXTS";
constexpr char kLeaveFormat[] = "\t%31s";
constexpr char kSectionEndFormat[] = "END_%s";
constexpr int kSectionEndBytes = 128;

// List surfaces: 217 pixels wide, one 29-pixel row per entry.
constexpr int kSurfaceWidth = 217;
constexpr int kRowHeight = 29;
constexpr int kMaxSurfaceHeight = INT16_MAX;
constexpr char kListSurfaceName[] = "surf";
constexpr char kLeaveSurfaceName[] = "lv";
constexpr int kLeaveEntries = 5;
constexpr int kLeaveSurfaceHeight = 148;

// Row layout, from the row's top.
struct RowSpot {
    int x, y;
};
constexpr RowSpot kIconSpot = {8, 3};
constexpr RowSpot kTitleSpot = {34, 14};
constexpr RowSpot kDescriptionSpot = {34, 22};
constexpr RowSpot kArrowSpot = {188, 9};
constexpr RowSpot kGroupNameSpot = {34, 18};
constexpr RowSpot kLeaveTextSpot = {34, 19};
constexpr uint32_t kTextColour = 0xFF000000;
constexpr uint32_t kDescriptionColour = 0xFFC0C0C0;
constexpr int kTextFontSize = 12;
constexpr int kDescriptionFontSize = 10;

// Regions of the art sheet the lists copy.
constexpr SvSheetRegion kGroupArrow = {43, 285, 8, 10};
constexpr SvSheetRegion kFirstLeaveIcon = {43, 300, 24, 24};  // icon i lies 24·i further right

// The menu file, closed when it goes out of scope.
struct MenuFile {
    FILE* stream = nullptr;
    char path[kMenuPathBytes] = {};
    ~MenuFile() {
        if (stream) std::fclose(stream);
    }
};

// Opens the menu file through the Kernel library, which refuses paths that
// leave the tree and names the file when it cannot be opened. `list` names
// what stays empty then.
bool openMenuFile(MenuFile& file, const char* list) {
    std::snprintf(file.path, sizeof file.path, kMenuFileFormat, kernelGetRootDir(), kernelGetLanguage());
    file.stream = kernelOpenFile(file.path, "r");
    if (!file.stream) std::fprintf(stderr, "strovia: cannot read the menu file %s: %s stay empty\n", file.path, list);
    return file.stream != nullptr;
}

// Reads lines until one contains `section`; false at the end of the file.
bool findSection(FILE* stream, char* line, int lineBytes, const char* section) {
    while (std::fgets(line, lineBytes, stream))
        if (std::strstr(line, section)) return true;
    return false;
}

// Reads the next line of a list section into `line`; false at the section's
// end line or at the end of the file.
bool nextSectionLine(FILE* stream, char* line, int lineBytes, const char* sectionEnd) {
    return std::fgets(line, lineBytes, stream) && !std::strstr(line, sectionEnd);
}

void underscoresToSpaces(char* text) {
    for (; *text; ++text)
        if (*text == '_') *text = ' ';
}

const char* skipSpace(const char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

// Copies the blank-free token at `text` into `out` (cut to `outBytes` - 1
// characters) and returns where the token ends; null when there is none.
const char* scanToken(const char* text, char* out, int outBytes) {
    text = skipSpace(text);
    if (!*text) return nullptr;
    int length = 0;
    for (; *text && !std::isspace(static_cast<unsigned char>(*text)); ++text)
        if (out && length < outBytes - 1) out[length++] = *text;
    if (out) out[length] = '\0';
    return text;
}

// A decimal integer as the scan's "%d" reads it (optional sign, at least one
// digit); values beyond 32 bits are held at the nearest end.
bool scanInteger(const char* text, int32_t& value) {
    text = skipSpace(text);
    const char* digits = text + (*text == '+' || *text == '-');
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    errno = 0;
    long long parsed = std::strtoll(text, nullptr, 10);
    if (parsed > INT32_MAX) parsed = INT32_MAX;
    if (parsed < INT32_MIN) parsed = INT32_MIN;
    value = int32_t(parsed);
    return true;
}

// Scans an item line as "\tSUB_ITEM=%s %s %s %s %d" into `entry` (null in the
// counting pass, which only needs the shown value), with each text cut to its
// buffer. Fields are filled from the left until one is missing, as the scan
// does; the shown value stays 0 unless all five are there. Returns it.
int32_t scanItemLine(const char* line, SvItemEntry* entry, char* iconPath) {
    int32_t shown = 0;
    const char* at = skipSpace(line);
    if (std::strncmp(at, kItemPrefix, sizeof kItemPrefix - 1) != 0) return shown;
    at += sizeof kItemPrefix - 1;
    SvMenuItem* item = entry ? &entry->item : nullptr;
    if (!(at = scanToken(at, item ? item->title : nullptr, kSvTitleBytes))) return shown;
    if (!(at = scanToken(at, item ? item->description : nullptr, kSvDescriptionBytes))) return shown;
    if (!(at = scanToken(at, item ? item->path : nullptr, kSvPathBytes))) return shown;
    if (!(at = scanToken(at, iconPath, kSvIconPathBytes))) return shown;
    scanInteger(at, shown);
    return shown;
}

bool isShown(int32_t shown) { return (shown & 0xFF) != 0; }

// The counting pass of the item list: shown item lines up to the section's end.
int countShownItems(FILE* stream, const char* sectionEnd) {
    char line[kItemLineBytes] = {};
    int count = 0;
    while (nextSectionLine(stream, line, sizeof line, sectionEnd))
        if (std::strstr(line, kItemKeyword) && isShown(scanItemLine(line, nullptr, nullptr))) ++count;
    return count;
}

// The filling pass: scans the item lines again into `entries` and loads the
// icon of each shown one. A hidden line is overwritten by the next. Never
// fills more than `count` entries; returns how many it filled.
int fillItemEntries(FILE* stream, const char* sectionEnd, SvItemEntry* entries, int count) {
    char line[kItemLineBytes] = {};
    char iconPath[kSvIconPathBytes] = {};
    int filled = 0;
    while (filled < count && nextSectionLine(stream, line, sizeof line, sectionEnd)) {
        if (!std::strstr(line, kItemKeyword)) continue;
        SvItemEntry& entry = entries[filled];
        entry = SvItemEntry{};
        iconPath[0] = '\0';
        entry.shown = scanItemLine(line, &entry, iconPath);
        underscoresToSpaces(entry.item.title);
        underscoresToSpaces(entry.item.description);
        if (!isShown(entry.shown)) continue;
        entry.icon = kernelLoadImage(iconPath);
        svTrace("\"%s\"\n", iconPath);
        ++filled;
    }
    return filled;
}

// A list surface of `rows` rows. A list too long for the 16-bit height or
// for the memory gets a surface of no rows instead, after a message, and
// `rows` becomes 0.
PxImage* newListSurface(int& rows, const char* name, const char* list) {
    if (int64_t(rows) * kRowHeight <= kMaxSurfaceHeight) {
        if (PxImage* surface = pxNewSharedImage(kSurfaceWidth, int16_t(rows * kRowHeight), 0, name)) return surface;
    }
    if (rows > 0)
        std::fprintf(stderr, "strovia: %d %s do not fit into one list image; the list stays empty\n", rows, list);
    rows = 0;
    PxImage* empty = pxNewSharedImage(kSurfaceWidth, 0, 0, name);
    if (!empty) std::fprintf(stderr, "strovia: no memory for the image of the %s\n", list);
    return empty;
}

SvMenuList emptyList(const char* list) {
    int rows = 0;
    return SvMenuList{newListSurface(rows, kListSurfaceName, list), 0, nullptr};
}

void copyWhole(PxImage* source, int x, int y, PxImage* destination) {
    if (source) pxCopyImageMasked(x, y, source, 0, 0, source->width, source->height, destination);
}

void copyRegion(PxImage* sheet, const SvSheetRegion& region, int x, int y, PxImage* destination) {
    if (sheet) pxCopyImageMasked(x, y, sheet, region.x, region.y, region.width, region.height, destination);
}

void drawText(PxFont* font, const RowSpot& spot, int rowTop, const char* text, uint32_t colour, PxImage* surface) {
    if (font) pxDrawTextToImage(font, spot.x, rowTop + spot.y, text, colour, surface);
}

void setFontSize(PxFont* font, int size) {
    if (font) pxSetFontSize(font, size);
}

// Row k of the item list: icon, title, and the description in a smaller
// size; the font is back at 12 afterwards.
void drawItemRow(const SvItemEntry& entry, int k, PxFont* font, PxImage* surface) {
    int rowTop = kRowHeight * k;
    copyWhole(entry.icon, kIconSpot.x, rowTop + kIconSpot.y, surface);
    drawText(font, kTitleSpot, rowTop, entry.item.title, kTextColour, surface);
    setFontSize(font, kDescriptionFontSize);
    drawText(font, kDescriptionSpot, rowTop, entry.item.description, kDescriptionColour, surface);
    setFontSize(font, kTextFontSize);
}

}  // namespace

void svTrace(const char* format, ...) {
    char line[kSvIconPathBytes + 64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    debugScreenPrint(line);
}

SvMenuList ListItems(const char* section, PxFont* font) {
    svTrace("ListItems(0x%X, 0x%X, %s)\n", 0u, 0u, section);
    char sectionEnd[kSectionEndBytes] = {};
    std::snprintf(sectionEnd, sizeof sectionEnd, kSectionEndFormat, section);
    MenuFile file;
    if (!openMenuFile(file, "the favourites")) return emptyList("favourites");
    // Count the shown entries, then read them again into entries of their own.
    char line[kItemLineBytes] = {};
    int count = findSection(file.stream, line, sizeof line, section) ? countShownItems(file.stream, sectionEnd) : 0;
    std::rewind(file.stream);
    auto* entries = static_cast<SvItemEntry*>(std::calloc(count ? count : 1, sizeof(SvItemEntry)));
    auto* launchTable = static_cast<SvMenuItem*>(std::calloc(count ? count : 1, sizeof(SvMenuItem)));
    if (!entries || !launchTable) {
        std::fprintf(stderr, "strovia: no memory for %d favourites; the list stays empty\n", count);
        std::free(entries);
        std::free(launchTable);
        return emptyList("favourites");
    }
    int filled = 0;
    if (findSection(file.stream, line, sizeof line, section))
        filled = fillItemEntries(file.stream, sectionEnd, entries, count);
    // Render the rows and keep each entry's path for the launches.
    int rows = filled;
    PxImage* surface = newListSurface(rows, kListSurfaceName, "favourites");
    for (int k = 0; k < filled; ++k) {
        if (k < rows) drawItemRow(entries[k], k, font, surface);
        if (entries[k].icon) pxDeleteSharedImage(entries[k].icon);
        std::memcpy(launchTable[k].path, entries[k].item.path, sizeof launchTable[k].path);
    }
    std::free(entries);
    return SvMenuList{surface, int16_t(rows), launchTable};
}

SvMenuList ListGroups(const char* section, PxFont* font, PxImage* table) {
    char sectionEnd[kSectionEndBytes] = {};
    std::snprintf(sectionEnd, sizeof sectionEnd, kSectionEndFormat, section);
    MenuFile file;
    if (!openMenuFile(file, "the application groups")) return emptyList("application groups");
    auto isGroupLine = [](const char* line) {
        return std::strstr(line, kGroupKeyword) && !std::strstr(line, kGroupEndKeyword);
    };
    // Count the group lines, then scan their names. A line without the
    // "BASE_GROUP=" form is a group without a name.
    char line[kGroupLineBytes] = {};
    int count = 0;
    if (findSection(file.stream, line, sizeof line, section))
        while (nextSectionLine(file.stream, line, sizeof line, sectionEnd)) count += isGroupLine(line);
    std::rewind(file.stream);
    auto* entries = static_cast<SvItemEntry*>(std::calloc(count ? count : 1, sizeof(SvItemEntry)));
    if (!entries) {
        std::fprintf(stderr, "strovia: no memory for %d application groups; the list stays empty\n", count);
        return emptyList("application groups");
    }
    int filled = 0;
    if (findSection(file.stream, line, sizeof line, section))
        while (filled < count && nextSectionLine(file.stream, line, sizeof line, sectionEnd)) {
            if (!isGroupLine(line)) continue;
            char* name = entries[filled++].item.title;
            if (std::sscanf(line, kGroupFormat, name) != 1) name[0] = '\0';
            underscoresToSpaces(name);
        }
    // Render the rows: folder icon, arrow, name.
    int rows = filled;
    PxImage* surface = newListSurface(rows, kListSurfaceName, "application groups");
    PxImage* folder = rows ? kernelLoadImage(kGroupIconPath) : nullptr;
    for (int k = 0; k < rows; ++k) {
        int rowTop = kRowHeight * k;
        copyWhole(folder, kIconSpot.x, rowTop + kIconSpot.y, surface);
        copyRegion(table, kGroupArrow, kArrowSpot.x, rowTop + kArrowSpot.y, surface);
        drawText(font, kGroupNameSpot, rowTop, entries[k].item.title, kTextColour, surface);
    }
    if (folder) pxDeleteSharedImage(folder);
    std::free(entries);
    return SvMenuList{surface, int16_t(rows), nullptr};
}

PxImage* ListLeaveTexts(PxFont* font, PxImage* table) {
    PxImage* surface = pxNewSharedImage(kSurfaceWidth, kLeaveSurfaceHeight, 0, kLeaveSurfaceName);
    if (!surface) {
        std::fprintf(stderr, "strovia: no memory for the image of the leave list\n");
        return nullptr;
    }
    for (int i = 0; i < kLeaveEntries; ++i) {
        SvSheetRegion icon = kFirstLeaveIcon;
        icon.x += icon.width * i;
        copyRegion(table, icon, kIconSpot.x, kRowHeight * i + kIconSpot.y, surface);
    }
    // The first token of each of the five lines after the header; a line
    // that is missing or blank leaves its text empty.
    char texts[kLeaveEntries][kSvLeaveTextBytes] = {};
    MenuFile file;
    char line[kLeaveLineBytes] = {};
    if (openMenuFile(file, "the leave texts") && findSection(file.stream, line, sizeof line, kLeaveSection))
        for (int i = 0; i < kLeaveEntries && std::fgets(line, sizeof line, file.stream); ++i) {
            if (std::sscanf(line, kLeaveFormat, texts[i]) != 1) texts[i][0] = '\0';
            underscoresToSpaces(texts[i]);
        }
    for (int i = 0; i < kLeaveEntries; ++i) drawText(font, kLeaveTextSpot, kRowHeight * i, texts[i], kTextColour, surface);
    return surface;
}

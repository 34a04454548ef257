// The user's settings file, home/<user>/config.ini: its first line names the
// theme ("theme = NAME"), its second the cursor set ("cursors = NAME").
//
// Both lines are matched into one shared word buffer, so a second line that
// does not match leaves the cursor set named like the theme; a line longer
// than the line buffer is split, its rest read as the next line. Directory
// names that do not fit their buffers are cut.
#include <cstdio>

#include "orvane/shell.h"

namespace ov {

namespace {

// Reads the next line (at most kSettingsLineBytes - 1 characters) and, when
// it matches `pattern`, takes its word into `word`. A missing line matches
// nothing.
void matchNextLine(std::FILE* file, char (&line)[kSettingsLineBytes], const char* pattern,
                   char (&word)[kSettingsLineBytes]) {
    if (!std::fgets(line, sizeof line, file)) line[0] = '\0';
    std::sscanf(line, pattern, word);
}

}  // namespace

void readSettingsFrom(std::FILE* file, OvTheme& theme, OvPointer& pointer) {
    char line[kSettingsLineBytes] = {};
    char word[kSettingsLineBytes] = {};
    matchNextLine(file, line, kThemeLine, word);
    buildPath(theme.themeDir, kThemeDirFormat, word);
    matchNextLine(file, line, kCursorsLine, word);
    buildPath(pointer.cursorDir, kCursorDirFormat, word);
}

void useFallbackSettings(OvTheme& theme, OvPointer& pointer) {
    buildPath(theme.themeDir, kThemeDirFormat, kFallbackThemeName);
    buildPath(pointer.cursorDir, kCursorDirFormat, kFallbackCursorSetName);
}

// The file is opened through the Kernel library, which refuses paths that
// leave the installation root and names the file when it cannot be opened.
void readSettings(Shell& s) {
    char path[kSettingsPathBytes];
    buildPath(path, kSettingsFormat, kernelGetRootDir(), s.userName);
    std::FILE* file = kernelOpenFile(path, "r");
    if (!file) {
        std::fprintf(stderr, "orvane: cannot read the settings %s; using the theme \"%s\" and the cursor set \"%s\"\n",
                     path, kFallbackThemeName, kFallbackCursorSetName);
        useFallbackSettings(s.theme, s.pointer);
        return;
    }
    readSettingsFrom(file, s.theme, s.pointer);
    std::fclose(file);
}

}  // namespace ov

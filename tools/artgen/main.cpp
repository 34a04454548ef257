// artgen: draws every picture of Zorvel's default installation tree.
//
//   artgen <output-root>
//
// writes the theme "default", the cursor set "default", the login skin
// "default", the icons, the start menu's art sheet and the demo user's
// wallpaper under <output-root>. The output depends on nothing but this
// program, so running it again gives the same bytes.

#include "AppIcons.h"
#include "CursorSkin.h"
#include "LogonSkin.h"
#include "MenuSheet.h"
#include "OutputTree.h"
#include "ThemeSkin.h"
#include "Wallpaper.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-root>\n", argv[0]);
        return 2;
    }

    OutputTree tree(argv[1]);
    writeThemeSkin(tree, "skin/themes/default");
    writeCursorSkin(tree, "skin/cursors/default");
    writeLogonSkin(tree, "skin/logon/default");
    writeAppIcons(tree, "skin/icons");
    writeMenuSheet(tree, "usr/share/strovia/table.png");
    tree.writePng("home/bramo/background.png", makeWallpaper(), Dither::Ordered);

    for (const std::string& error : tree.errors())
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
    if (!tree.errors().empty())
        return 1;
    std::printf("artgen: wrote %d pictures under %s\n", tree.filesWritten(), argv[1]);
    return 0;
}

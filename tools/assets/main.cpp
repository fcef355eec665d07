// glimmerby-assets: draws the game's pictures, sprite sheets and score font into
// an asset folder (by default ./assets). Everything is drawn from the shapes in
// this folder's sources; run it after changing them and commit what it writes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Art.h"

namespace {

void usage(FILE* to) {
    std::fputs(
        "usage: glimmerby-assets [--out DIR] [--content DIR] [--check]\n"
        "Draws the board's pictures, the sheets match/images/img_candy.plist, img_ui.plist,\n"
        "img_mapnav.plist, img_dialog.plist, img_hud.plist and img_board.plist, the level map's sheets\n"
        "match/common/images/img_ui_level.plist and img_mapnav.plist, its landscape\n"
        "(match/images/map/, match/scene/LevelSelectScene.csb), the splash and title\n"
        "backgrounds and the score font\n"
        "match/fonts/fnt_common.fnt into DIR (default: assets).\n"
        "  --out DIR   the asset folder to write into\n"
        "  --content DIR  the art sources (default: the source tree's content/); the element\n"
        "              pictures are its elements/*.svg, drawn by rsvg-convert\n"
        "  --check     write nothing; compare DIR with what would be written and fail on\n"
        "              any difference (the committed art must be the tool's drawing)\n"
        "  --help      this text\n",
        to);
}

}  // namespace

// Parses the options, checks the folders, fills the sheets in memory and then writes or compares
// them. Exit codes: 0 for success or help, 1 for a failed run or differing files, 2 for bad
// arguments or folders, 77 for a skipped check.
int main(int argc, char** argv) {
    std::string out = "assets";
    std::string content = GLIMMERBY_CONTENT_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            usage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--check")) {
            check = true;
            continue;
        }
        // Points at the string that the next argument will fill, or is null for an option not
        // known here.
        std::string* folder = !std::strcmp(argv[i], "--out")       ? &out
                              : !std::strcmp(argv[i], "--content") ? &content
                                                                   : nullptr;
        if (folder) {
            // An empty value is refused too: as an output folder it would put the files straight
            // into the working folder.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "glimmerby-assets: %s needs a folder (try --help)\n", argv[i]);
                return 2;
            }
            *folder = argv[++i];
            continue;
        }
        std::fprintf(stderr, "glimmerby-assets: unknown option '%s' (try --help)\n", argv[i]);
        return 2;
    }

    std::error_code ec;
    const bool folder = std::filesystem::is_directory(out, ec);
    // A folder that does not exist yet is fine for writing, as the output creates it on the way,
    // but a check needs one to compare with. Something that exists and is not a folder is refused
    // in both modes.
    if ((check || std::filesystem::exists(out, ec)) && !folder) {
        std::fprintf(stderr, "glimmerby-assets: --out %s is not a folder%s\n", out.c_str(),
                     check ? " to compare with" : "");
        return 2;
    }
    if (!std::filesystem::is_directory(std::filesystem::path(content) / "elements", ec)) {
        std::fprintf(stderr,
                     "glimmerby-assets: --content %s is not a folder with the drawings in elements/\n",
                     content.c_str());
        return 2;
    }
    art::Output output(out, check);
    art::Sheet candy;
    art::drawCandies(candy);
    art::drawSpecials(candy);
    art::drawEffects(candy);
    // The output object has not been handed to anything yet, so leaving here touches no file in
    // the asset folder.
    switch (art::drawSvgElements(candy, content)) {
        case art::SvgResult::Drawn:
            break;
        case art::SvgResult::NoRenderer:
            // Nothing can be compared without the renderer: a check says it was skipped.
            if (check) std::fprintf(stderr, "glimmerby-assets: the check is skipped\n");
            // A check without the renderer gets a code of its own, so a caller can tell it from a
            // failed one; a normal run without it is a plain failure.
            return check ? 77 : 1;
        case art::SvgResult::Failed:
            return 1;
    }
    // This step gets the output as well as the sheet, and it runs before the element sheet is
    // packed below.
    if (!art::drawCarpet(candy, output)) return 1;
    art::Sheet ui, map;
    art::drawUi(ui, map);
    // Comes after the steps that fill the element sheet, which it is given along with the
    // interface sheet.
    if (!art::drawTargetIcons(ui, candy)) return 1;
    art::Sheet hud;
    art::drawHud(hud);
    art::Sheet dialog;
    art::drawDialogs(dialog);
    art::Sheet level, nav;
    art::drawLevelUi(level, nav);
    art::Sheet board;
    art::drawBoardSheet(board);
    // Pages are chosen when a sheet is written, so these calls must come before the writes. The
    // sheets without such a function put all their frames on one page.
    candy.setPages(art::candyPage);
    ui.setPages(art::uiPage);
    dialog.setPages(art::dialogPage);
    // The chain stops at the first false, and later files are then not written. In a check, a
    // sheet that merely differs still returns true, so the following ones are compared too. The
    // numbers are page widths and must hold the widest frame plus 4: the 96 pixel level button
    // needs 100 of its 128. The two img_mapnav atlases lie in different folders and do not
    // overwrite each other.
    const bool ok = candy.write(output, "match/images/img_candy.plist", 1024) &&
                    ui.write(output, "match/images/img_ui.plist", 512) &&
                    map.write(output, "match/images/img_mapnav.plist", 128) &&
                    hud.write(output, "match/images/img_hud.plist", 1024) &&
                    dialog.write(output, "match/images/img_dialog.plist", 1024) &&
                    level.write(output, "match/common/images/img_ui_level.plist", 1024) &&
                    nav.write(output, "match/common/images/img_mapnav.plist", 512) &&
                    board.write(output, "match/images/img_board.plist", 256) && art::drawMap(output) &&
                    art::drawBoard(output) && art::drawParticles(output) && art::drawFont(output);
    if (!ok) return 1;
    if (check) {
        // Differences have to be asked for here, because they leave ok true.
        if (output.differing() > 0) {
            std::fprintf(stderr,
                         "glimmerby-assets: %d files in %s differ; run scripts/assets.sh and commit them\n",
                         output.differing(), out.c_str());
            return 1;
        }
        // With no differences left, written() is the number of files that were compared and
        // matched.
        std::fprintf(stderr, "glimmerby-assets: %d files in %s match their drawings\n", output.written(),
                     out.c_str());
        return 0;
    }
    std::fprintf(stderr, "glimmerby-assets: %zu frames in the element sheet, %d files written to %s\n",
                 candy.size(), output.written(), out.c_str());
    return 0;
}

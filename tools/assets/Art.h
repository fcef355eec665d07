// The game's pictures, drawn from simple shapes. Each family adds its frames to a
// sheet or writes its files; the names are the resource names the game loads
// (content/README.md lists them).
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Output.h"

namespace art {

// The seven candy colours, as the gems show them (index 1..7; 0 is white).
Rgba candyColour(int colour);

// A gem of `colour` (1..7) filling a 90-pixel cell: each colour has its own shape.
Canvas gem(int colour);

// Stroked glyphs of the score font, for the font and for numbers on pictures.
// The glyph box is `height` tall and 0.6 × height wide, its top-left at `origin`;
// false when the font has no such character.
bool glyphShape(char c, Vec origin, float height, float stroke, Sdf* out);
float glyphWidth(char c, float height);  // the box width of a character

// A five-pointed star centred at `c`, tip up.
Sdf starPolygon(Vec c, float outer, float inner);

// The coin of bonus time and of the shop.
Canvas coin();
// The spoon booster (its bowl up-left), on a 100-pixel square.
Sdf spoonShape();

void drawCandies(
    Sheet& sheet);  // gems, keys, stones, statues, extra moves, envelopes, floors, overlays, rugs
void drawSpecials(Sheet& sheet);  // the marks of striped candies and bombs, rainbow and firework
void drawEffects(Sheet& sheet);   // flashes, rings, beams, sparks, rockets, coin
bool drawParticles(Output& out);
// The carpet's pieces (frames) and its document match/elems/carpet.csb.
bool drawCarpet(Sheet& sheet, Output& out);  // the pictures of particle systems (files)
bool drawBoard(Output& out);                 // walls, belts, rails, markers (files)
// The plates and the border pieces again, on the board's sheet: the pieces trimmed to
// their visible part, so a frame round the board fills a band, not 228 x 228 a piece.
void drawBoardSheet(Sheet& sheet);
// Which page of the element sheet a frame goes to (Sheet::PageOf): the candies,
// their specials and the effects share the sheet's own page, each element kind has one.
std::string candyPage(const std::string& name);
// Which page of the UI sheet: the booster icons and the coin share one, each goal
// icon has its own (a level draws only its goals').
std::string uiPage(const std::string& name);
bool drawFont(Output& out);
// match/images/icon/: one per kind of goal. A goal that counts a piece shows that
// piece's own picture from the element sheet `candy` (drawn first), so the icon
// follows the piece when its picture is redrawn; the others get a badge.
// False (with a line on stderr) when a piece's picture is missing.
bool drawTargetIcons(Sheet& sheet, const Sheet& candy);
void drawHud(Sheet& sheet);      // the play screen: background, side panel, buttons, character
void drawDialogs(Sheet& sheet);  // match/images/dialog/: panels, ribbon, buttons, badges, coin piles
// Which page of the dialog sheet: each large picture (a panel, the rays, the ribbon,
// the well, the pack card) and the coin piles have their own, the small ones share
// the sheet's page; a dialog uploads only what it shows.
std::string dialogPage(const std::string& name);
void drawUi(Sheet& ui, Sheet& map);  // the booster icons and coin; the level map's button       //
                                     // match/fonts/fnt_common.fnt and its page

// The level map: its start piece and twelve recycled pieces (files), the document
// match/scene/LevelSelectScene.csb with the slots along the road, and the splash
// and title backgrounds (files).
bool drawMap(Output& out);
// The cloud that closes the map, both of its forms (files: only the map loads them).
bool drawMapLock(Output& out);
// The map's slots, marks, indicator, overlay and loading bar (img_ui_level) and
// the chapter dialog's pictures (the common img_mapnav).
void drawLevelUi(Sheet& level, Sheet& nav);
// The element pictures drawn as SVG files (content/elements/, rendered by
// rsvg-convert): frames of the element sheet, replacing any frame of the same name.
enum class SvgResult { Drawn, NoRenderer, Failed };
SvgResult drawSvgElements(Sheet& sheet, const std::string& contentDir);
std::string rsvgProgram();  // the rsvg-convert on PATH, or empty
// The tones of a candy colour that a drawing in colour 1 is repainted by: the
// colour times `k`, then mixed with `white` of white.
struct PaletteTone {
    const char* name;
    float k, white;
    Rgba of(int colour) const;
};
const std::vector<PaletteTone>& paletteTones();

// The game's icon, for the desktop entry and the window (256 x 256).
Canvas appIcon();
// The chapter's badge on the chapter dialog and the map: a round golden plate.
Canvas mapLevelBadge();

}  // namespace art

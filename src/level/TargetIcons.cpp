#include "level/TargetIcons.h"

const char* const gszTargetSpriteFrameNames[kMaxTargetId + 1] = {
    "",                                  // None
    "match/images/icon/brick1.png",      // Color1
    "match/images/icon/brick2.png",      // Color2
    "match/images/icon/brick3.png",      // Color3
    "match/images/icon/brick4.png",      // Color4
    "match/images/icon/brick5.png",      // Color5
    "match/images/icon/brick6.png",      // Color6
    "match/images/icon/brick7.png",      // Color7
    "match/images/icon/brick8.png",      // Firework
    "match/images/icon/bear.png",        // Paperbox2
    "match/images/icon/balloon.png",     // Balloon
    "match/images/icon/book.png",        // Book
    "match/images/icon/candle.png",      // Candle
    "match/images/icon/mark.png",        // Mark
    "match/images/icon/button.png",      // Button
    "match/images/icon/cup.png",         // Cup
    "match/images/icon/music.png",       // Music
    "match/images/icon/lamp.png",        // Lamp
    "match/images/icon/lawnmower.png",   // Lawnmower
    "match/images/icon/mouse.png",       // Mouse
    "match/images/icon/chandelier.png",  // Drop
    "match/images/icon/sculpture.png",   // Sculpture
    "match/images/icon/telephone.png",   // Telephone
    "match/images/icon/cuckoo.png",      // Cuckoo
    "match/images/icon/train.png",       // Train
    "match/images/icon/table.png",       // Table
    "match/images/icon/door.png",        // Door
    "match/images/icon/umbrella.png",    // Umbrella
    "match/images/icon/envelope.png",    // Ground
    "match/images/icon/carpet.png",      // Carpet
    "match/images/icon/tile.png",        // Tile
    "match/images/icon/tied.png",        // Tied
    "match/images/icon/alternater.png",  // Alternator
    "match/images/icon/alarmclock.png",  // Timebomb
    "match/images/icon/blockarea.png",   // BlockArea
};

#include "support/SoundTables.h"

// The background tracks.
const char* const gszMusicFilenames[pro::kMusicFileCount] = {
    "match_data/sounds/(2).ogg",   // the level map
    "match_data/sounds/(31).ogg",  // the play scene
    "match_data/sounds/(76).ogg",  // spare
};

// The effects: the numbered files 0 to 80 in ascending order without the three
// music numbers (2, 31, 76), then the three end-of-level jingles.
const char* const gszSoundFilenames[pro::kSoundFileCount] = {
    "match_data/sounds/(0).mp3",            // 0
    "match_data/sounds/(1).mp3",            // 1
    "match_data/sounds/(3).mp3",            // 2
    "match_data/sounds/(4).mp3",            // 3
    "match_data/sounds/(5).mp3",            // 4
    "match_data/sounds/(6).mp3",            // 5
    "match_data/sounds/(7).mp3",            // 6
    "match_data/sounds/(8).mp3",            // 7
    "match_data/sounds/(9).mp3",            // 8
    "match_data/sounds/(10).mp3",           // 9
    "match_data/sounds/(11).mp3",           // 10
    "match_data/sounds/(12).mp3",           // 11
    "match_data/sounds/(13).mp3",           // 12
    "match_data/sounds/(14).mp3",           // 13
    "match_data/sounds/(15).mp3",           // 14
    "match_data/sounds/(16).mp3",           // 15
    "match_data/sounds/(17).mp3",           // 16
    "match_data/sounds/(18).mp3",           // 17
    "match_data/sounds/(19).mp3",           // 18
    "match_data/sounds/(20).mp3",           // 19
    "match_data/sounds/(21).mp3",           // 20
    "match_data/sounds/(22).mp3",           // 21
    "match_data/sounds/(23).mp3",           // 22
    "match_data/sounds/(24).mp3",           // 23
    "match_data/sounds/(25).mp3",           // 24
    "match_data/sounds/(26).mp3",           // 25
    "match_data/sounds/(27).mp3",           // 26
    "match_data/sounds/(28).mp3",           // 27
    "match_data/sounds/(29).mp3",           // 28
    "match_data/sounds/(30).mp3",           // 29
    "match_data/sounds/(32).mp3",           // 30
    "match_data/sounds/(33).mp3",           // 31
    "match_data/sounds/(34).mp3",           // 32
    "match_data/sounds/(35).mp3",           // 33
    "match_data/sounds/(36).mp3",           // 34
    "match_data/sounds/(37).mp3",           // 35
    "match_data/sounds/(38).mp3",           // 36
    "match_data/sounds/(39).mp3",           // 37
    "match_data/sounds/(40).mp3",           // 38
    "match_data/sounds/(41).mp3",           // 39
    "match_data/sounds/(42).mp3",           // 40
    "match_data/sounds/(43).mp3",           // 41
    "match_data/sounds/(44).mp3",           // 42
    "match_data/sounds/(45).mp3",           // 43
    "match_data/sounds/(46).mp3",           // 44
    "match_data/sounds/(47).mp3",           // 45
    "match_data/sounds/(48).mp3",           // 46
    "match_data/sounds/(49).mp3",           // 47
    "match_data/sounds/(50).mp3",           // 48
    "match_data/sounds/(51).mp3",           // 49
    "match_data/sounds/(52).mp3",           // 50
    "match_data/sounds/(53).mp3",           // 51
    "match_data/sounds/(54).mp3",           // 52
    "match_data/sounds/(55).mp3",           // 53
    "match_data/sounds/(56).mp3",           // 54
    "match_data/sounds/(57).mp3",           // 55
    "match_data/sounds/(58).mp3",           // 56
    "match_data/sounds/(59).mp3",           // 57
    "match_data/sounds/(60).mp3",           // 58
    "match_data/sounds/(61).mp3",           // 59
    "match_data/sounds/(62).mp3",           // 60
    "match_data/sounds/(63).mp3",           // 61
    "match_data/sounds/(64).mp3",           // 62
    "match_data/sounds/(65).mp3",           // 63
    "match_data/sounds/(66).mp3",           // 64
    "match_data/sounds/(67).mp3",           // 65
    "match_data/sounds/(68).mp3",           // 66
    "match_data/sounds/(69).mp3",           // 67
    "match_data/sounds/(70).mp3",           // 68
    "match_data/sounds/(71).mp3",           // 69
    "match_data/sounds/(72).mp3",           // 70
    "match_data/sounds/(73).mp3",           // 71
    "match_data/sounds/(74).mp3",           // 72
    "match_data/sounds/(75).mp3",           // 73
    "match_data/sounds/(77).mp3",           // 74
    "match_data/sounds/(78).mp3",           // 75
    "match_data/sounds/(79).mp3",           // 76
    "match_data/sounds/(80).mp3",           // 77
    "match_data/sounds/Pop-BonusTime.mp3",  // 78
    "match_data/sounds/Pop-Complete.mp3",   // 79
    "match_data/sounds/Pop-Failed.mp3",     // 80
};

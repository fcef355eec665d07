// The game's music and effect tables. Every sound is named by its index here:
// music 0 is the level map's, 1 the play scene's; effect 2 is the button press,
// 42 a failed level, 77 the start of the bonus phase, 78 the level end. The order
// is fixed: the index is what the rest of the game plays.
#pragma once

namespace pro {

inline constexpr int kMusicFileCount = 3;
inline constexpr int kSoundFileCount = 81;

}  // namespace pro

// Resource paths under "match_data/sounds/".
extern const char* const gszMusicFilenames[pro::kMusicFileCount];
extern const char* const gszSoundFilenames[pro::kSoundFileCount];

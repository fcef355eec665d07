// Feeds arbitrary bytes to the level reader as a level file and as a catalogue:
// every input must load or be refused, a loaded level must be safe to set up and
// refill from, and the checker must get through it.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/Level.h"
#include "level/LevelChecker.h"
#include "level/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Level level;
    const bool ok = level.initWithText(1, text, "fuzz.txt");
    if (!ok && level.getLoadError().empty()) std::abort();  // a refusal must say why
    for (const auto& board : level.info.boards)
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                level.onGenerateNewCandy(
                    level.getInitCandyKind(*board, {r, c}, CandyColor::None, CandyColor::None));
    for (int i = 0; i < 16; ++i) level.onCandyAcquired(level.generateNewCandy(i - 2, i % 2 == 0));

    LevelReport report("fuzz.txt");
    LevelChecker::checkLevel(text, report);
    if (!ok && !report.hasErrors()) std::abort();  // the checker refuses what the loader refuses

    rapidjson::Document doc;
    LevelReport catalogue("levels.txt");
    if (pro::LevelManager::parseCatalogue(text, doc, catalogue) == 0 && !catalogue.hasErrors()) std::abort();
    return 0;
}

// Small levels for the tests of the screens around a level: a 9 x 12 board of
// plain cells, 20 moves and up to three goals, read through the real level file
// reader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "level/Level.h"

namespace testlevels {

// A level with these goals ({TargetId, count}), 20 moves and the scores 100, 200,
// 300, reset and ready; `levels` owns it.
inline Level* makeLevel(std::vector<std::unique_ptr<Level>>& levels,
                        const std::vector<std::pair<int, int>>& goals, int number = 1) {
    std::string targets;
    for (size_t i = 0; i < 3; ++i) {
        const auto goal = i < goals.size() ? goals[i] : std::pair<int, int>{0, 0};
        targets += (i ? ", " : "") + std::string(R"({"target": )") + std::to_string(goal.first) +
                   R"(, "count": )" + std::to_string(goal.second) + "}";
    }
    std::string map = "[";
    std::string layout = "[";
    for (int r = 0; r < 9; ++r) {
        map += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1,1,1,1,1]";
        layout += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0,0,0,0,0]";
    }
    const std::string json = R"({"movecount": 20, "targets": [)" + targets +
                             R"(], "scores": [100, 200, 300], "colors": [1, 10, 2, 10, 3, 10],
        "boards": [{"map": )" +
                             map + R"(], "layout": )" + layout + "]}]}";
    levels.emplace_back(std::make_unique<Level>());
    Level* level = levels.back().get();
    EXPECT_TRUE(level->initWithText(number, json, "test level")) << level->loadError;
    level->reset();
    return level;
}

}  // namespace testlevels

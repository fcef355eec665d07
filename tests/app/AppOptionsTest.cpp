// The glimmerby program's command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace {

// Calls app::parseAppOptions in-process and checks the options or the error text it hands back.
// Parsed carries the three results of one call out of parse(), and every test goes through that
// helper. Accepted command lines are checked field by field; refused ones sit in tables whose rows
// pair the arguments with a fragment of the expected message, so rewording a message means
// changing its row as well. Some cases depend on the disk: they need the level fixtures and
// folders made under the test's temporary folder.
struct Parsed {
    bool ok;
    app::AppOptions options;
    std::string error;
};

// Puts the program name in front, as argv[0], so callers list options alone. The vector is a copy,
// which leaves the caller's list as it was, but the texts are only pointed to and must stay alive
// during the call.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glimmerby");
    Parsed p;
    p.ok = app::parseAppOptions(int(args.size()), args.data(), &p.options, &p.error);
    return p;
}

TEST(AppOptions, ValidCommandLines) {
    // Each later parse() replaces the whole of p, so no option set by one command line can show up
    // in the checks of the next.
    Parsed p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.width, 960);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.open, "") << "the whole game from the splash";

    p = parse({"--map-at", "7"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.open, "map");
    EXPECT_EQ(p.options.mapLevel, 7);
    p = parse({"--chapters"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.open, "chapters");

    // The upper-case ending checks that .PNG is accepted like .png. The path is held in a variable
    // because the argument list takes only a pointer to its characters.
    const std::string picture = ::testing::TempDir() + "gallery.PNG";
    p = parse({"--headless", "--frames", "120", "--screenshot", picture.c_str(), "--gallery"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.gallery);
    EXPECT_EQ(p.options.frames, 120);
    EXPECT_EQ(p.options.screenshot, picture);
    EXPECT_EQ(p.options.width, 1280) << "headless pictures default to the design size";
    EXPECT_EQ(p.options.height, 720);

    // An explicit --size replaces the headless default of 1280 by 720: "640x360" splits at the x
    // into width 640 and height 360. No picture is asked for, so --headless is content with
    // --frames alone.
    p = parse(
        {"--headless", "--frames", "1", "--size", "640x360", "--software", "--settings", "/tmp/s.json"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 360);
    EXPECT_TRUE(p.options.software);
    EXPECT_EQ(p.options.settings, "/tmp/s.json");

    // --frames is accepted without --headless too.
    p = parse({"--frames", "600", "--no-vsync"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.vsync);
    EXPECT_EQ(p.options.frames, 600);
    EXPECT_EQ(p.options.level, 0) << "no --level: the first level of the catalogue";
    EXPECT_FALSE(p.options.seed.has_value()) << "no --seed: seeded from the time";

    // The macro has to expand to a string literal, since it is joined to the path after it at
    // compile time. The file must exist: a missing one is refused, as the error table below shows.
    p = parse({"--level-file", GLIMMERBY_FIXTURE_DIR "/level/basic.txt", "--seed", "3"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.levelFile, GLIMMERBY_FIXTURE_DIR "/level/basic.txt");
}

TEST(AppOptions, ScriptedPlayWithPicturesAtFramesAndAfterEvents) {
    // The shots are given out of time order on purpose. They keep the order of the command line,
    // so shots[1] is the one at frame 120, while the run length is the largest frame, 400, and not
    // the last one given.
    Parsed p = parse({"--headless", "--level", "3", "--seed", "0", "--moves", "0,3,D hint*4 wait:1.5",
                      "--shot", "400:b.png", "--shot", "120:a.png"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.level, 3);
    ASSERT_TRUE(p.options.seed.has_value());
    EXPECT_EQ(*p.options.seed, 0u) << "seed 0 is a seed, not 'none'";
    ASSERT_EQ(p.options.shots.size(), 2u);
    EXPECT_EQ(p.options.shots[1].frame, 120);
    EXPECT_EQ(p.options.shots[1].path, "a.png");
    EXPECT_TRUE(p.options.shots[1].event.empty());
    EXPECT_EQ(p.options.frames, 400) << "without --frames a headless run lasts until its last shot";

    // In the event form the number counts from the event: "move12+20:m.png" gives event "move12"
    // and frame 20. How long such a run lasts can't be derived from its shots, so --frames is
    // required here.
    p = parse({"--headless", "--frames", "3000", "--shot", "move12+20:m.png", "--shot",
               "out-of-moves+60:o.png", "--shot", "complete+1:c.png", "--shot", "goals+30:g.png"});
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.options.shots.size(), 4u);
    EXPECT_EQ(p.options.shots[0].event, "move12");
    EXPECT_EQ(p.options.shots[0].frame, 20);
    EXPECT_EQ(p.options.shots[1].event, "out-of-moves");
    EXPECT_EQ(p.options.shots[2].event, "complete");
    EXPECT_EQ(p.options.shots[3].event, "goals");
    EXPECT_EQ(p.options.frames, 3000);

    // A given --frames wins over the length taken from the shots: 500 stays, though the last
    // picture is at 400.
    p = parse({"--headless", "--frames", "500", "--shot", "400:b.png"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.frames, 500);
}

TEST(AppOptions, ScriptedPlayErrors) {
    // Several rows are the near misses of accepted forms: move0 against move12, goals+0 against
    // goals+30, and a shot at frame 60 in a run of 50. The arguments around the fault are kept
    // valid, so that the expected message is the one that turns up.
    struct Case {
        std::vector<const char*> args;
        const char* mention;
    } cases[] = {
        {{"--level", "0"}, "at least 1, not '0'"},
        {{"--level", "two"}, "'two'"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "99999999999"}, "'99999999999'"},
        {{"--moves", "0,3,Q"}, "--moves"},
        {{"--moves", "hint*0"}, "'hint*0'"},
        {{"--moves", "spoon:2,2"}, "booster moves"},
        {{"--headless", "--shot", "0:a.png"}, "at least 1"},
        {{"--headless", "--shot", "a.png"}, "FRAMES:FILE.png"},
        {{"--headless", "--frames", "9", "--shot", "goals+0:a.png"}, "at least 1"},
        {{"--headless", "--frames", "9", "--shot", "win+5:a.png"}, "'win' is no event"},
        {{"--headless", "--frames", "9", "--shot", "move0+5:a.png"}, "'move0' is no event"},
        {{"--headless", "--shot", "goals+5:a.png"}, "needs --frames"},
        {{"--headless", "--shot", "10:a.jpg"}, "'a.jpg'"},
        {{"--shot", "10:a.png"}, "add --headless"},
        {{"--headless", "--frames", "50", "--shot", "60:a.png"},
         "frame 60 comes after the last of --frames 50"},
        {{"--gallery", "--level", "2"}, "the gallery plays no level"},
        {{"--gallery", "--moves", "hint"}, "the gallery plays no level"},
        {{"--level", "2", "--map"}, "--level opens the level itself"},
        {{"--map-at", "3", "--level", "2"}, "goes without --map and --map-at"},
        {{"--gallery", "--chapters"}, "--chapters goes without --gallery"},
        {{"--map-at", "0"}, "--map-at wants a level number"},
        {{"--level-file", "/no/such/level.txt"}, "'/no/such/level.txt' is not a level file"},
        {{"--level-file", GLIMMERBY_FIXTURE_DIR "/level"}, "is not a level file"},
        {{"--level-file", GLIMMERBY_FIXTURE_DIR "/level/basic.txt", "--level", "2"}, "goes without --level"},
        {{"--level-file", GLIMMERBY_FIXTURE_DIR "/level/basic.txt", "--map"}, "goes without --map"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails; the fragment printed
    // with the failure tells which row it was.
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.mention;
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << p.error;
    }
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
    // The number rows cover zero, a minus sign and trailing characters: "12x" is refused whole,
    // not read as 12. ".png" has the right ending but no name before it, and the sizes fail for a
    // zero width and for one that is too large.
    struct Case {
        std::vector<const char*> args;
        const char* mention;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--frames", "-5"}, "'-5'"},
        {{"--headless"}, "--headless needs --frames"},
        {{"--screenshot", "shot.jpg"}, "'shot.jpg'"},
        {{"--screenshot", ".png"}, "'.png'"},
        {{"--size", "1280"}, "WIDTHxHEIGHT"},
        {{"--size", "0x720"}, "'0x720'"},
        {{"--size", "99999x720"}, "'99999x720'"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // args[0] is still the row's first option here, because parse() put the program name into
        // its own copy. Every row therefore needs at least one argument.
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << p.error;
    }
}

// A file the run would write only at its end, or read only once it has started,
// is refused before anything opens: a picture into a folder that is not there
// used to be drawn, fail to write and be logged as written.
TEST(AppOptions, PathsThatCannotWorkAreRefusedBeforeTheRun) {
    const std::string dir = ::testing::TempDir() + "app-options-paths";
    // A folder with a picture's ending passes the check of the ending, so only the check for a
    // folder can refuse it. The call also makes dir itself and accepts folders left by an earlier
    // run.
    std::filesystem::create_directories(dir + "/folder.png");
    const std::string missing = dir + "/no-such-folder/a.png";
    const std::string folderPng = dir + "/folder.png";
    const std::string settingsMissing = dir + "/no-such-folder/settings.json";
    const std::string notAFolder = dir + "/no-such-folder";
    // These strings are named because the table stores bare pointers into them; a temporary would
    // be gone before the loop reads it. The shot at frame 3 also gives the headless run its
    // length, leaving the path as the only fault.
    const std::string shotMissing = "3:" + missing;
    struct Case {
        std::vector<const char*> args;
        std::string mention;
    } cases[] = {
        {{"--headless", "--frames", "5", "--screenshot", missing.c_str()},
         "--screenshot: '" + missing + "' is in a folder that does not exist"},
        {{"--headless", "--frames", "5", "--screenshot", folderPng.c_str()}, "is a folder, not a file"},
        {{"--headless", "--shot", shotMissing.c_str()}, "--shot: '" + missing + "' is in a folder"},
        {{"--settings", dir.c_str()}, "--settings: '" + dir + "' is a folder, not a file"},
        {{"--settings", settingsMissing.c_str()}, "--settings: '" + settingsMissing + "' is in a folder"},
        {{"--settings", ""}, "--settings: '' is an empty name"},
        {{"--assets", notAFolder.c_str()}, "--assets: '" + notAFolder + "' is not a folder"},
        {{"--assets", ""}, "--assets: '' is not a folder"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.mention;
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << p.error;
    }
    // Neither file is created by this test, so the case shows that an output or settings file may
    // be new as long as its folder exists.
    const std::string good = dir + "/a.png";
    const std::string settings = dir + "/settings.json";
    Parsed p = parse({"--headless", "--frames", "5", "--screenshot", good.c_str(), "--settings",
                      settings.c_str(), "--assets", dir.c_str()});
    EXPECT_TRUE(p.ok) << "a new file in a folder that is there: " << p.error;
}

TEST(AppOptions, HelpNeedsNothingElse) {
    // --headless without --frames is an error on its own, as tested above; --help lifts that
    // demand.
    Parsed p = parse({"--headless", "--help"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.options.help);
    EXPECT_NE(std::string(app::appUsage()).find("--screenshot"), std::string::npos);
}

}  // namespace

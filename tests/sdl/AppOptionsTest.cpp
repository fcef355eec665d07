// The glimmerby program's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace {

// Feeds argument lists to app::parseAppOptions() and checks the options it fills in or the error
// text it gives. Every test goes through parse(), which bundles the return value with both
// outputs, so a failed check can print the parser's own message.
struct Parsed {
    bool ok;
    app::AppOptions options;
    std::string error;
};

// Puts a program name in front, as in a real argv, so tests list only the options. The vector is
// taken by value, which leaves the caller's list unchanged.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glimmerby");
    Parsed p;
    p.ok = app::parseAppOptions(int(args.size()), args.data(), &p.options, &p.error);
    return p;
}

TEST(AppOptions, ValidCommandLines) {
    Parsed p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.width, 960);
    EXPECT_EQ(p.options.height, 480);

    // The upper-case ending shows that the picture's extension is matched without regard to case.
    p = parse({"--headless", "--frames", "120", "--screenshot", "out/gallery.PNG", "--gallery"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.gallery);
    EXPECT_EQ(p.options.frames, 120);
    EXPECT_EQ(p.options.screenshot, "out/gallery.PNG");
    EXPECT_EQ(p.options.width, 1280) << "headless pictures default to the design size";
    EXPECT_EQ(p.options.height, 720);

    // An explicit size wins over the headless default of 1280x720.
    p = parse(
        {"--headless", "--frames", "1", "--size", "640x360", "--software", "--settings", "/tmp/s.json"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 360);
    EXPECT_TRUE(p.options.software);
    EXPECT_EQ(p.options.settings, "/tmp/s.json");

    // A frame count is also valid with a window; the reverse, headless without one, is refused in
    // the next test.
    p = parse({"--frames", "600", "--no-vsync"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.vsync);
    EXPECT_EQ(p.options.frames, 600);
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        // Just a part of the message, usually the rejected value in quotes, so the rest of the
        // wording can change freely.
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
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << p.error;
    }
}

TEST(AppOptions, HelpNeedsNothingElse) {
    // Headless without a frame count fails on its own, so this passes only because asking for help
    // lifts that demand.
    Parsed p = parse({"--headless", "--help"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.options.help);
    EXPECT_NE(std::string(app::appUsage()).find("--screenshot"), std::string::npos);
}

}  // namespace

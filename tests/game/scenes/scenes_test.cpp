// The opening with its title screen and the ending, frame by frame: when each
// step begins, the text it shows, and the songs started and stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/scenes/ending_scene.h"
#include "game/scenes/opening_scene.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Adds the Timeline helper to PlayFixture for the scene tests.
class ScenesTest : public PlayFixture {
protected:
    // Runs frames 1 .. last through the scene of the current mode and notes,
    // by frame, every step change with the texts then set, every mode change
    // and every music call.
    std::vector<std::string> Timeline(int last) {
        std::vector<std::string> events;
        for (int frame = 1; frame <= last; ++frame) {
            // Step and mode are read before the scene runs, so a change made this frame is seen
            // after it.
            const int step = game().sceneStep;
            const int mode = game().mode;
            // Both tests use the mode read before the frame. A frame that switches from the ending
            // to the title therefore runs only the ending scene.
            if (mode == MODE_TITLE) RunOpeningScene(game());
            if (mode == MODE_ENDING) RunEndingScene(game());
            const std::string at = std::to_string(frame) + " ";
            for (const std::string& call : MusicCalls()) events.push_back(at + call);
            // Clearing after each frame stamps every music call with the frame that made it.
            ClearRecords();
            if (game().sceneStep != step) {
                // The title shows one line of text and the ending two, joined here by "|".
                std::string texts = mode == MODE_TITLE ? std::string(game().textLine1)
                                                       : std::string(game().textLine2) + "|" + game().textLine3;
                events.push_back(at + "step " + std::to_string(game().sceneStep) + " " + texts);
            }
            if (game().mode != mode) events.push_back(at + "mode " + std::to_string(game().mode));
        }
        return events;
    }
};

// The first step starts at frame 52, and most later steps begin 302 frames after the one before,
// for example 52 to 354 to 656. The run ends when the title's song stops and the mode changes.
TEST_F(ScenesTest, TheOpeningAndTitleRunTheirStepsAndSongsToTheLogo) {
    game().mode = MODE_TITLE;
    const std::vector<std::string> expected = {
        "52 play 0",
        "52 step 1 ふう、疲れたな",
        "354 step 2 ",
        "656 step 3 ここで休もう",
        "1008 step 4 ",
        "1310 stop",
        "1310 step 5 ",
        "1412 step 6 寝てしまった・・",
        "1664 step 7 あっ",
        "1846 play 1",
        "1846 step 8 荷物がない！！！",
        // Step 8 counts twice a frame: 202 frames, and the title begins at 1.
        "2048 step 9 ",
        "2549 stop",
        "2549 step 0 ",
        "2549 mode 8",
    };
    // 2600 frames reach past the last event at 2549.
    EXPECT_EQ(Timeline(2600), expected);
}

// The ending changes mode at 3728, and the title screen then follows. It starts with its counter
// at 0 and ends 502 frames later at 4230.
TEST_F(ScenesTest, TheEndingRunsItsStepsAndSongsIntoTheTitleScreen) {
    game().mode = MODE_ENDING;
    const std::vector<std::string> expected = {
        "52 play 7",
        "52 step 1 やった！とうとう荷物|を見つけたぞ！",
        "354 step 2 |",
        "656 step 3 |",
        "758 play 8",
        "758 step 4 なんじゃこりゃ、|水だ・・",
        "1060 step 5 俺は・・|こんなものが・・",
        "1212 step 6 欲しかったわけじゃ|ない・・・",
        "1514 step 7 しかたない、|帰ろう・・",
        "1816 step 8 |",
        "2118 stop",
        "2118 step 9 あ、|",
        "2220 step 10 俺の荷物・・|",
        "2522 step 11 そっか！寝てる間に|けとばしたんだ！",
        "2824 play 1",
        "2824 step 12 もしかして・・|俺って・・・",
        "3126 step 13 |",
        "3728 step 9 |",
        "3728 mode 5",
        // The title screen, entered with its counter at 0, lasts 502 frames.
        "4230 stop",
        "4230 step 0 ",
        "4230 mode 8",
    };
    EXPECT_EQ(Timeline(4300), expected);
    // Leaving the title clears its text line and counter.
    EXPECT_STREQ(game().textLine1, "");
    EXPECT_EQ(game().frameCounter, 0);
}

// The key press switches to MODE_NEW_GAME and stops the music but leaves the step alone. At
// counter 51 of step 0 the frame still reaches step 1 and plays song 0, after the stop.
TEST_F(ScenesTest, AKeyDuringTheOpeningOrTitleStartsANewGame) {
    struct Case {
        const char* what;
        int step, counter;
        std::vector<std::string> music;
        int stepAfter;
    } cases[] = {
        {"first frame of the opening", 0, 0, {"stop"}, 0},
        {"in the middle of a step", 3, 100, {"stop"}, 3},
        {"the frame a step ends still ends it, song and all", 0, 51, {"stop", "play 0"}, 1},
        {"on the title screen", OPENING_TITLE_STEP, 10, {"stop"}, OPENING_TITLE_STEP},
    };
    for (const Case& c : cases) {
        game().mode = MODE_TITLE;
        game().sceneStep = c.step;
        game().frameCounter = c.counter;
        ClearRecords();
        Press({kit::DIK_X});
        RunOpeningScene(game());
        EXPECT_EQ(game().mode, MODE_NEW_GAME) << c.what;
        EXPECT_EQ(MusicCalls(), c.music) << c.what;
        EXPECT_EQ(game().sceneStep, c.stepAfter) << c.what;
    }
}

TEST_F(ScenesTest, TheEndingTakesNoKeys) {
    game().mode = MODE_ENDING;
    Press({kit::DIK_Z, kit::DIK_X, kit::DIK_LEFT});
    // With keys held for 100 frames the ending still reaches step 1, as in the timeline at frame
    // 52, and stays in MODE_ENDING.
    for (int frame = 0; frame < 100; ++frame) RunEndingScene(game());
    EXPECT_EQ(game().mode, MODE_ENDING);
    EXPECT_EQ(game().sceneStep, 1);
}

}  // namespace

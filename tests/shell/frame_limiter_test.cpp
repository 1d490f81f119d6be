#include "shell/frame_limiter.h"
#include "tests/shell/app_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A virtual clock whose frames take the given working time plus the sleep the limiter asked for
// in them: feeds the limiter what the run loop's clock would report.
std::vector<int> Sleeps(FrameLimiter& limiter, int fps, const std::vector<int>& work) {
    std::vector<int> sleeps;
    int previousSleep = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        // The first frame's clock has nothing before it.
        const long long elapsed = i == 0 ? 0 : work[i - 1] + previousSleep;
        previousSleep = limiter.Next(elapsed, fps);
        sleeps.push_back(previousSleep);
    }
    return sleeps;
}

TEST(FrameLimiter, SteadyTwelveMillisecondFramesAtFps25SleepTwentyEight) {
    FrameLimiter limiter;
    const auto sleeps = Sleeps(limiter, 25, std::vector<int>(12, 12));
    // The five remembered times start at 0, so the first frames count missing frames as 0 ms.
    EXPECT_EQ(sleeps[0], 40);
    EXPECT_EQ(sleeps[1], 37); // mean 12 / 5 = 2.4
    EXPECT_EQ(sleeps[5], 28);
    EXPECT_EQ(sleeps.back(), 28);
}

TEST(FrameLimiter, MeanOfTheLastFiveWorkingTimes) {
    FrameLimiter limiter;
    // Working times 12, 13, 11, 12 and 14 in the five frames before the last: mean 12.4.
    const auto sleeps = Sleeps(limiter, 25, {20, 20, 12, 13, 11, 12, 14, 0});
    EXPECT_EQ(sleeps.back(), 27);
}

TEST(FrameLimiter, SleepIsCappedAtHalfASecond) {
    FrameLimiter limiter;
    const auto sleeps = Sleeps(limiter, 1, {5, 5, 5, 5, 5, 5, 5, 5});
    for (const int s : sleeps)
        EXPECT_EQ(s, 500);
}

TEST(FrameLimiter, SlowFramesDoNotSleepAndCountWhole) {
    FrameLimiter limiter;
    // 30 fps: target 33 ms; 50 ms frames never sleep once the mean passes the target.
    const auto sleeps = Sleeps(limiter, 30, std::vector<int>(8, 50));
    EXPECT_EQ(sleeps[0], 33);
    EXPECT_EQ(sleeps[1], 23); // 33 - 10
    EXPECT_EQ(sleeps[2], 13);
    EXPECT_EQ(sleeps[3], 3);
    for (size_t i = 4; i < sleeps.size(); ++i)
        EXPECT_EQ(sleeps[i], 0) << i;
    // A frame after a sleep of 0 counts its whole elapsed time as work.
    FrameLimiter fresh;
    EXPECT_EQ(fresh.Next(0, 7), 142); // 1000 / 7 drops the remainder
    EXPECT_EQ(fresh.Next(142 + 1000, 7), 0);
    EXPECT_EQ(fresh.Next(200, 7), 0); // mean (1000 + 200) / 5 = 240 > 142
}

TEST(FrameLimiter, ASingleSlowFrameLowersTheNextFiveSleeps) {
    FrameLimiter limiter;
    std::vector<int> work(10, 10);
    work.push_back(110);
    work.resize(18, 10);
    const auto sleeps = Sleeps(limiter, 25, work);
    EXPECT_EQ(sleeps[10], 30);
    for (size_t i = 11; i <= 15; ++i)
        EXPECT_EQ(sleeps[i], 10) << i; // mean (110 + 4 × 10) / 5 = 30
    EXPECT_EQ(sleeps[16], 30);
}

// The frame sleeps what the limiter makes of the virtual clock's time between the last two frames:
// at 20 fps a frame that does next to nothing lasts about 50 ms, its sleep included, also once
// the clock has run for longer than five frames' target time.
class LimitedFrame : public AppFixture {};

TEST_F(LimitedFrame, SleepsWhatTheLimiterMakesOfTheClocksElapsedTime) {
    Start("FPS=20\nAPPLICATION_TITLE=Test\n");
    Make();
    const auto clock = g_environment->Query<engine::VirtualClock>();
    // The limiter remembers five frames, so the first ones may still count other tests' frames.
    for (int i = 0; i < 9; ++i)
        Frame();
    EXPECT_GE(clock->GetElapsedTicks(), 25u);
}

} // namespace

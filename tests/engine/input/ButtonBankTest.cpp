/*
 * Checks ButtonBank's per-frame bookkeeping. Each update takes the new down mask and derives
 * pressed and released masks from the change since the previous update. It also counts how many
 * updates each button has been held, and computes a repeat mask from a delay and an interval. The
 * constructor's count limits which bits are tracked.
 */
#include "engine/input/ButtonBank.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using Zentrel::ButtonBank;

TEST(ButtonBank, PressReleaseAndHeldFrames)
{
    ButtonBank bank(32);
    bank.update(0x5);
    EXPECT_EQ(bank.getPressedMask(), 0x5u);
    EXPECT_EQ(bank.getReleasedMask(), 0u);
    // Bit 0 went up and bit 2 stays down, so bit 2 is in its second held frame, while bit 0 counts
    // 0.
    bank.update(0x4);
    EXPECT_EQ(bank.getPressedMask(), 0u);
    EXPECT_EQ(bank.getReleasedMask(), 0x1u);
    EXPECT_EQ(bank.getHeldFrames(2), 2u);
    EXPECT_EQ(bank.getHeldFrames(0), 0u);
    bank.update(0);
    EXPECT_EQ(bank.getReleasedMask(), 0x4u);
    bank.update(0);
    EXPECT_EQ(bank.getPressedMask(), 0u);
    EXPECT_EQ(bank.getReleasedMask(), 0u);
    EXPECT_EQ(bank.getHeldFrames(2), 0u);
}

TEST(ButtonBank, RepeatsAfterTheDelayAtTheInterval)
{
    // With delay 8 the mask fires on the first held frame and again on frame 8, then every
    // interval frames after: 10 and 12 for an interval of 2, 11 for 3.
    for (uint32_t interval : {2u, 3u})
    {
        ButtonBank bank(32);
        std::vector<uint32_t> frames;
        for (uint32_t frame = 1; frame <= 12; ++frame)
        {
            bank.update(1);
            if (bank.getRepeatMask(8, interval) & 1)
                frames.push_back(frame);
        }
        if (interval == 2)
            EXPECT_EQ(frames, (std::vector<uint32_t>{1, 8, 10, 12}));
        else
            EXPECT_EQ(frames, (std::vector<uint32_t>{1, 8, 11}));
    }
}

TEST(ButtonBank, RepeatMaskIsCachedUntilTheNextUpdate)
{
    ButtonBank bank(32);
    bank.update(1);
    EXPECT_EQ(bank.getRepeatMask(8, 2), 1u);
    bank.setDownMask(3); // not an update: the cache stays
    EXPECT_EQ(bank.getRepeatMask(8, 2), 1u);
    EXPECT_EQ(bank.getRepeatMask(0, 0), 1u); // interval 0 counts as 1, held 1 frame
    bank.update(1);
    // After a real update the button is in its second held frame, before the delay of 8, so
    // nothing repeats.
    EXPECT_EQ(bank.getRepeatMask(8, 2), 0u);
}

TEST(ButtonBank, SmallBanksCountOnlyTheirButtons)
{
    ButtonBank bank(3);
    bank.update(0xFF);
    // Bits above the first three are ignored, so bit 3 counts no frames and the repeat mask holds
    // only 0x7.
    bank.update(0xFF);
    EXPECT_EQ(bank.getHeldFrames(2), 2u);
    EXPECT_EQ(bank.getHeldFrames(3), 0u);
    EXPECT_EQ(bank.getRepeatMask(1, 1), 0x7u);
}

} // namespace

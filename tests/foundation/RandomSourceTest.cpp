/*
 * Checks the two independent streams of a random source, random and arc4random, and the way a
 * source is installed as the shared one. The system source is compared with the C library and with
 * equally seeded instances. The scripted source replays queued values in order, logs each draw by
 * stream name, and reports a test failure when a queue runs dry without a fallback.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/RandomSource.h"
#include "tests/support/ScriptedRandom.h"

using foundation::RandomSource;
using foundation::SystemRandomSource;
using testsupport::ScriptedRandom;

TEST(RandomSource, RandomStreamMatchesTheCLibraryGenerator) {
    // Unseeded: the sequence of the never-seeded C generator (seed 1); seeded:
    // the sequence srandom gives; seed 0 acts as 1, as in the C library.
    struct Case { bool seeded; unsigned seed; unsigned cSeed; };
    for (Case c : {Case{false, 0, 1}, Case{true, 12345, 12345}, Case{true, 0, 1},
                   Case{true, 0xdeadbeef, 0xdeadbeef}}) {
        // A new source per case starts from its own initial state, while srandom resets
        // process-wide state that the previous case advanced by 1000 draws.
        SystemRandomSource source;
        if (c.seeded) source.seed(c.seed);
        ::srandom(c.cSeed);
        for (int i = 0; i < 1000; ++i) {
            long expected = ::random();
            ASSERT_EQ(source.random(), expected) << "seed " << c.seed << " draw " << i;
        }
    }
    SystemRandomSource fresh;
    EXPECT_EQ(fresh.random(), 1804289383);
}

TEST(RandomSource, SeedFixesTheArc4StreamAndEntropyOtherwise) {
    SystemRandomSource a, b;
    std::uint32_t a0 = a.arc4random(), a1 = a.arc4random();
    std::uint32_t b0 = b.arc4random(), b1 = b.arc4random();
    // Comparing pairs makes a chance match about 1 in 2^64, instead of 1 in 2^32 for a single
    // draw.
    EXPECT_FALSE(a0 == b0 && a1 == b1) << "unseeded sources should differ";

    a.seed(42);
    b.seed(42);
    bool sawHighBit = false;
    for (int i = 0; i < 200; ++i) {
        std::uint32_t v = a.arc4random();
        ASSERT_EQ(v, b.arc4random());
        // Values from random stop at 2^31-1, so a set top bit proves this stream is wider.
        sawHighBit = sawHighBit || (v & 0x80000000u);
    }
    EXPECT_TRUE(sawHighBit) << "the 32-bit stream uses all 32 bits";
    // A new seed restarts both streams.
    a.seed(42);
    SystemRandomSource c;
    c.seed(42);
    // By now a has made 200 arc4random draws and c none, so equal values show that seeding
    // discards the old position.
    EXPECT_EQ(a.random(), c.random());
    EXPECT_EQ(a.arc4random(), c.arc4random());
}

TEST(RandomSource, ScopedInstallersNestAndRestore) {
    RandomSource& system = RandomSource::shared();
    ScriptedRandom outer, inner;
    {
        RandomSource::Scoped useOuter(outer);
        EXPECT_EQ(&RandomSource::shared(), &outer);
        {
            RandomSource::Scoped useInner(inner);
            EXPECT_EQ(&RandomSource::shared(), &inner);
        }
        // Leaving the inner scope brings back the source installed before it, not the system one,
        // so scopes must end in reverse order.
        EXPECT_EQ(&RandomSource::shared(), &outer);
    }
    EXPECT_EQ(&RandomSource::shared(), &system);
}

TEST(ScriptedRandom, HandsOutQueuedValuesPerStreamAndRecordsDrawOrder) {
    ScriptedRandom rnd;
    rnd.queueRandom({5, RandomSource::kRandomMax}).queueArc4random({0xffffffffu, 9});
    RandomSource::Scoped use(rnd);
    RandomSource& src = RandomSource::shared();
    EXPECT_EQ(src.arc4random(), 0xffffffffu);
    EXPECT_EQ(src.random(), 5);
    EXPECT_EQ(src.arc4random(), 9u);
    EXPECT_EQ(src.random(), RandomSource::kRandomMax);
    // The calls alternate between streams, yet each queue keeps its own order; the log holds the
    // combined sequence.
    EXPECT_EQ(rnd.draws(), (std::vector<std::string>{"arc4random", "random", "arc4random", "random"}));
    EXPECT_EQ(rnd.drawCount("random"), 2u);
    EXPECT_EQ(rnd.pendingRandom() + rnd.pendingArc4random(), 0u);
}

TEST(ScriptedRandom, EmptyQueueFailsUnlessAFallbackIsGiven) {
    // The queued arc4random value cannot serve random. The macro expects exactly one failure, so
    // the value left over must not raise another.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRandom rnd;
            rnd.queueArc4random({1});
            rnd.random();
        },
        "random() drawn with its queue empty");
    // The range is checked on queueing, before a draw is made.
    EXPECT_NONFATAL_FAILURE({ ScriptedRandom().queueRandom({-1}); }, "outside 0 .. 2^31-1");

    ScriptedRandom rnd;
    rnd.queueArc4random({3}).fallbackArc4random(100).fallbackRandom(7);
    // Queued values go first: 3 comes from the queue, then 100 from the fallback. Fallback draws
    // are logged too, giving 3 in total.
    EXPECT_EQ(rnd.arc4random(), 3u);
    EXPECT_EQ(rnd.arc4random(), 100u);
    EXPECT_EQ(rnd.random(), 7);
    EXPECT_EQ(rnd.draws().size(), 3u);
}

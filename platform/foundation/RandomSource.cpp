/*
 * Hands out one current source of random numbers: the installed one, or a system source built on
 * first use. The system source runs two separate generators, an additive table for random and a
 * Mersenne Twister for arc4random. Installing another source leaves their state alone, so both
 * resume where they stopped.
 */
#include "platform/foundation/RandomSource.h"

namespace foundation {

namespace {
// Not owned: a source must stay alive while it is installed.
RandomSource* installedSource = nullptr;

RandomSource& systemSource() {
    static SystemRandomSource source;
    return source;
}
} // namespace

RandomSource& RandomSource::shared() {
    return installedSource ? *installedSource : systemSource();
}

RandomSource* RandomSource::install(RandomSource* source) {
    RandomSource* previous = installedSource;
    installedSource = source;
    return previous;
}

SystemRandomSource::SystemRandomSource() {
    // The 31-bit stream starts as the unseeded C generator does (seed 1).
    seedRandom(1);
    std::random_device entropy;
    std::seed_seq seq{entropy(), entropy(), entropy(), entropy()};
    arc4_.seed(seq);
}

void SystemRandomSource::seed(std::uint32_t value) {
    seedRandom(value);
    std::seed_seq seq{value, 0x61726334u};
    arc4_.seed(seq);
}

void SystemRandomSource::seedRandom(std::uint32_t value) {
    // Same initialisation as the C library: a Lehmer sequence fills the
    // table, then 310 outputs are thrown away.
    std::int32_t word = static_cast<std::int32_t>(value == 0 ? 1u : value);
    state_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        std::int32_t hi = word / 127773;
        std::int32_t lo = word % 127773;
        // Schrage's split gives 16807 * word modulo 2^31-1 without 32-bit overflow, since 127773 *
        // 16807 + 2836 = 2^31-1. From 1 comes 16807, then 282475249.
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        state_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < kDegree * 10; ++i) random();
}

std::int32_t SystemRandomSource::random() {
    state_[front_] += state_[rear_];
    std::uint32_t result = (state_[front_] >> 1) & 0x7fffffffu;
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return static_cast<std::int32_t>(result);
}

std::uint32_t SystemRandomSource::arc4random() {
    return static_cast<std::uint32_t>(arc4_());
}

} // namespace foundation

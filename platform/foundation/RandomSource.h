#pragma once
// The program's two random streams behind one injectable source:
//   random()     31-bit values 0 .. 2^31-1, the C library's additive generator;
//                never seeded by the program, so every launch draws the same
//                sequence (as the unseeded generator does).
//   arc4random() 32-bit values 0 .. 2^32-1, seeded from the system's entropy.
// seed(n) fixes both streams (the command line's --seed). Tests install a
// scripted source with RandomSource::Scoped. Main thread only.
#include <cstdint>
#include <random>

namespace foundation {

class RandomSource {
public:
    static constexpr std::int32_t kRandomMax = 0x7fffffff;

    virtual ~RandomSource() = default;

    virtual std::int32_t random() = 0;
    virtual std::uint32_t arc4random() = 0;
    // Makes both streams deterministic from `value`.
    virtual void seed(std::uint32_t value) = 0;

    // The installed source, else the process-wide system source.
    static RandomSource& shared();
    // Installs `source` (nullptr: back to the system source); returns the
    // source installed before, nullptr when that was the system source.
    static RandomSource* install(RandomSource* source);

    // Installs a source for the life of the object, then restores the previous one.
    class Scoped {
    public:
        explicit Scoped(RandomSource& source) : previous_(install(&source)) {}
        ~Scoped() { install(previous_); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        RandomSource* previous_;
    };
};

class SystemRandomSource : public RandomSource {
public:
    SystemRandomSource();

    std::int32_t random() override;
    std::uint32_t arc4random() override;
    void seed(std::uint32_t value) override;

private:
    void seedRandom(std::uint32_t value);

    // Additive feedback generator x[i] = x[i-31] + x[i-3], output >> 1.
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t state_[kDegree] = {};
    int front_ = kSeparation;
    int rear_ = 0;

    std::mt19937 arc4_;
};

} // namespace foundation

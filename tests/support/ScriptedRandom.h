#pragma once
// A random source that hands out queued values per stream and records the
// order of the draws ("random" or "arc4random" per draw). A draw from an empty
// queue is a test failure, unless a fallback value was given for that stream.
//
//   testsupport::ScriptedRandom rnd;
//   rnd.queueRandom({0, 1 << 30}).queueArc4random({7});
//   foundation::RandomSource::Scoped use(rnd);
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RandomSource.h"

namespace testsupport {

class ScriptedRandom : public foundation::RandomSource {
public:
    static constexpr const char* kRandom = "random";
    static constexpr const char* kArc4random = "arc4random";

    ScriptedRandom& queueRandom(const std::vector<std::int32_t>& values);
    ScriptedRandom& queueArc4random(const std::vector<std::uint32_t>& values);
    // Value handed out once the stream's queue is empty (no failure then).
    ScriptedRandom& fallbackRandom(std::int32_t value);
    ScriptedRandom& fallbackArc4random(std::uint32_t value);

    std::int32_t random() override;
    std::uint32_t arc4random() override;
    void seed(std::uint32_t) override {}

    // Stream name of every draw so far, in order.
    const std::vector<std::string>& draws() const { return draws_; }
    std::size_t drawCount(const std::string& stream) const;
    std::size_t pendingRandom() const { return random_.size(); }
    std::size_t pendingArc4random() const { return arc4_.size(); }
    void clearDraws() { draws_.clear(); }

private:
    std::deque<std::int32_t> random_;
    std::deque<std::uint32_t> arc4_;
    std::optional<std::int32_t> randomFallback_;
    std::optional<std::uint32_t> arc4Fallback_;
    std::vector<std::string> draws_;
};

} // namespace testsupport

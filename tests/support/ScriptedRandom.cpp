/*
 * Serves two independent streams of scripted numbers, each from its own queue, front first. A draw
 * is logged before its value is looked up, so draws that fail or use the fallback count too. A
 * fallback is never used up and comes in only once the queue is empty.
 */
#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

ScriptedRandom& ScriptedRandom::queueRandom(const std::vector<std::int32_t>& values) {
    for (std::int32_t v : values) {
        // A negative value is reported but still queued, so the values after it keep their places.
        if (v < 0) ADD_FAILURE() << "ScriptedRandom: random() value " << v << " is outside 0 .. 2^31-1";
        random_.push_back(v);
    }
    return *this;
}

ScriptedRandom& ScriptedRandom::queueArc4random(const std::vector<std::uint32_t>& values) {
    arc4_.insert(arc4_.end(), values.begin(), values.end());
    return *this;
}

ScriptedRandom& ScriptedRandom::fallbackRandom(std::int32_t value) {
    randomFallback_ = value;
    return *this;
}

ScriptedRandom& ScriptedRandom::fallbackArc4random(std::uint32_t value) {
    arc4Fallback_ = value;
    return *this;
}

std::int32_t ScriptedRandom::random() {
    draws_.emplace_back(kRandom);
    if (random_.empty()) {
        if (randomFallback_) return *randomFallback_;
        // draws_ already holds this draw, so the number starts at 1 and counts both streams; the
        // test runs on with 0.
        ADD_FAILURE() << "ScriptedRandom: random() drawn with its queue empty (draw " << draws_.size() << ")";
        return 0;
    }
    std::int32_t v = random_.front();
    random_.pop_front();
    return v;
}

std::uint32_t ScriptedRandom::arc4random() {
    draws_.emplace_back(kArc4random);
    if (arc4_.empty()) {
        if (arc4Fallback_) return *arc4Fallback_;
        ADD_FAILURE() << "ScriptedRandom: arc4random() drawn with its queue empty (draw " << draws_.size() << ")";
        return 0;
    }
    std::uint32_t v = arc4_.front();
    arc4_.pop_front();
    return v;
}

std::size_t ScriptedRandom::drawCount(const std::string& stream) const {
    return static_cast<std::size_t>(std::count(draws_.begin(), draws_.end(), stream));
}

} // namespace testsupport

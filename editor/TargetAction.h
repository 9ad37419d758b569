#pragma once
// A target and the operation to call on it: the call is skipped once the
// target is gone. Without a target the operation is always called.
#include <functional>
#include <memory>
#include <utility>

template <class Sender>
class TargetAction {
public:
    using Selector = std::function<void(Sender&)>;

    TargetAction() = default;
    TargetAction(std::weak_ptr<void> target, Selector selector)
        : target_(std::move(target)), selector_(std::move(selector)) {
        std::weak_ptr<void> none;
        hasTarget_ = target_.owner_before(none) || none.owner_before(target_);
    }

    explicit operator bool() const { return bool(selector_); }
    void reset() { *this = TargetAction(); }

    void operator()(Sender& sender) const {
        if (!selector_) return;
        std::shared_ptr<void> keep;
        if (hasTarget_ && !(keep = target_.lock())) return;
        // A copy: the call may replace this one.
        Selector call = selector_;
        call(sender);
    }

private:
    std::weak_ptr<void> target_;
    Selector selector_;
    bool hasTarget_ = false;
};

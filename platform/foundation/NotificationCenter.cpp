#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace foundation {

struct NotificationCenter::Observer {
    std::string name;
    const void* object;
    Callback callback;
    // Held while the callback runs and while the token removes the observer,
    // so that a removal on another thread waits for a running call. It is
    // recursive so that a callback may drop its own token.
    std::recursive_mutex callMutex;
    // Read without callMutex, so that the list lock never waits for a call.
    std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        reset();
        observer_ = std::move(other.observer_);
    }
    return *this;
}

void NotificationCenter::Token::reset() {
    if (!observer_) return;
    auto observer = std::move(observer_);
    std::lock_guard<std::recursive_mutex> lock(observer->callMutex);
    observer->removed = true;
    // The callback may be running (this is its own token): keep it alive in
    // the posting loop's copy; it is released when that copy goes.
}

NotificationCenter::Token NotificationCenter::observe(std::string name, const void* object, Callback callback) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->object = object;
    observer->callback = std::move(callback);
    std::lock_guard<std::mutex> lock(mutex_);
    prune();
    observers_.push_back(observer);
    return Token(std::move(observer));
}

void NotificationCenter::prune() {
    std::erase_if(observers_, [](const std::shared_ptr<Observer>& o) { return o->removed.load(); });
}

void NotificationCenter::post(const std::string& name, const void* object, std::any userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        prune();
        for (const auto& o : observers_)
            if (o->name == notification.name && (!o->object || o->object == notification.object))
                matching.push_back(o);
    }
    for (const auto& o : matching) {
        std::lock_guard<std::recursive_mutex> lock(o->callMutex);
        if (!o->removed && o->callback) o->callback(notification);
    }
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [](const auto& o) { return !o->removed.load(); }));
}

} // namespace foundation


#pragma once
// Notifications by name. Observers are called synchronously on the posting
// thread, in the order they registered. An observer lives as long as its
// token: once the token is destroyed (or reset) the observer is never called
// again, even when that happens during a post. Posting from inside an
// observer is allowed; observers added during a post see the next one.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by address only
    std::any userInfo;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    struct Observer;

    // Keeps an observer registered; movable, not copyable.
    class [[nodiscard]] Token {
    public:
        Token() = default;
        ~Token() { reset(); }
        Token(Token&& other) noexcept = default;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void reset();
        bool isActive() const { return observer_ != nullptr; }

    private:
        friend class NotificationCenter;
        explicit Token(std::shared_ptr<Observer> observer) : observer_(std::move(observer)) {}
        std::shared_ptr<Observer> observer_;
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls `callback` for notifications named `name`, from `object` only
    // when it is not null.
    Token observe(std::string name, const void* object, Callback callback);
    Token observe(std::string name, Callback callback) { return observe(std::move(name), nullptr, std::move(callback)); }

    void post(const std::string& name, const void* object = nullptr, std::any userInfo = {});
    void post(const Notification& notification);

    size_t observerCount() const;

private:
    void prune();

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace foundation

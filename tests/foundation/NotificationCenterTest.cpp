/*
 * Exercises the life of a registration: observe returns a token, post runs the matching callbacks
 * synchronously, and giving up the token ends delivery. Callbacks append to a shared log, so
 * comparing it checks both who was called and in what order. The later tests change registrations
 * in the middle of a post and tie a token to the object its callback touches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using foundation::Notification;
using foundation::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSenderUntilTheTokenGoes) {
    NotificationCenter center;
    int sender = 0, other = 0;
    std::vector<std::string> log;
    auto any = center.observe("updateDocumentLibrary", [&](const Notification& n) {
        log.push_back("any:" + std::to_string(std::any_cast<int>(n.userInfo)));
    });
    auto fromSender = center.observe("updateDocumentLibrary", &sender,
                                     [&](const Notification& n) { log.push_back(n.object == &sender ? "sender" : "?"); });
    auto otherName = center.observe("promoTextUpdated", [&](const Notification&) { log.push_back("promo"); });

    center.post("updateDocumentLibrary", &sender, 1);
    center.post("updateDocumentLibrary", &other, 2);
    // Within one post, callbacks run in registration order. Posting 2 from other yields just
    // "any:2", since fromSender is bound to the address of sender.
    EXPECT_EQ(log, (std::vector<std::string>{"any:1", "sender", "any:2"}));

    log.clear();
    // A token can end its registration through reset or by destruction after a move. With both
    // gone, only otherName is left, hence the count of 1.
    any.reset();
    { auto moved = std::move(fromSender); }
    center.post("updateDocumentLibrary", &sender, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(center.observerCount(), 1u);
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

TEST(NotificationCenter, TokensDestroyedDuringAPostAreNotCalled) {
    NotificationCenter center;
    std::vector<std::string> log;
    NotificationCenter::Token first, second, self, late;
    // The first observer removes the second before its turn in the same post.
    first = center.observe("n", [&](const Notification&) {
        log.push_back("first");
        second.reset();
    });
    second = center.observe("n", [&](const Notification&) { log.push_back("second"); });
    // This one drops its own token and posts again from inside its callback;
    // an observer added meanwhile waits for the next post.
    self = center.observe("n", [&](const Notification&) {
        log.push_back("self");
        // The callback keeps using its captures after this reset, so the center must keep a
        // running callable alive even when its registration ends.
        self.reset();
        late = center.observe("n", [&](const Notification&) { log.push_back("late"); });
        center.post("inner");
    });
    auto inner = center.observe("inner", [&](const Notification&) { log.push_back("inner"); });

    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "inner"}));
    log.clear();
    center.post("n");
    // Here first resets an already empty token, which must be harmless, and late gets its first
    // call.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(NotificationCenter, ObserverOwnedByDestroyedObjectIsNeverCalled) {
    NotificationCenter center;
    struct Screen {
        NotificationCenter::Token token;
        int refreshes = 0;
    };
    auto screen = std::make_unique<Screen>();
    Screen* raw = screen.get();
    // The raw pointer is valid only while the Screen lives; the token being a member ends the
    // registration along with it.
    screen->token = center.observe("updateDocumentLibrary", [raw](const Notification&) { ++raw->refreshes; });
    center.post("updateDocumentLibrary");
    EXPECT_EQ(screen->refreshes, 1);
    screen.reset();
    center.post("updateDocumentLibrary");  // would touch freed memory if still registered
    EXPECT_EQ(center.observerCount(), 0u);
}

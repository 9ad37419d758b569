/*
 * Keeps the Touch of each finger that is down in live_, keyed by id, and passes sets of them to
 * the dispatcher. The single-touch calls wrap their argument in a vector and go through the set
 * versions. Locations are turned into view points before a Touch gets them. When moving, ending or
 * cancelling, an id that is not down is a test failure and is left out, and a set left empty is
 * not sent.
 */
#include "tests/support/TouchInjector.h"

#include <gtest/gtest.h>

#include "platform/engine/Director.h"

namespace testsupport {

TouchInjector::TouchInjector(Space space) : space_(space) {}

TouchInjector::TouchInjector(engine::TouchDispatcher& dispatcher, Space space)
    : dispatcher_(&dispatcher), space_(space) {}

engine::TouchDispatcher& TouchInjector::dispatcher() const {
    return dispatcher_ ? *dispatcher_ : engine::Director::sharedDirector().touchDispatcher();
}

Point TouchInjector::toView(Point at) const {
    return space_ == Space::View ? at : engine::Director::sharedDirector().convertToUI(at);
}

engine::TouchPtr TouchInjector::touch(int id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

engine::TouchPtr TouchInjector::began(int id, Point at) {
    began(std::vector<Contact>{{id, at}});
    return touch(id);
}

void TouchInjector::began(const std::vector<Contact>& contacts) {
    engine::TouchSet set;
    for (const auto& c : contacts) {
        // The failure does not stop the call: the new Touch replaces the old one under this id.
        if (live_.count(c.id)) ADD_FAILURE() << "touch " << c.id << " began twice";
        auto t = std::make_shared<engine::Touch>(c.id, toView(c.at));
        live_[c.id] = t;
        set.push_back(t);
    }
    dispatcher().touchesBegan(set);
}

void TouchInjector::moved(int id, Point at) { moved(std::vector<Contact>{{id, at}}); }

void TouchInjector::moved(const std::vector<Contact>& contacts) {
    engine::TouchSet set;
    for (const auto& c : contacts) {
        auto t = touch(c.id);
        if (!t) {
            ADD_FAILURE() << "touch " << c.id << " moved before it began";
            continue;
        }
        t->moveTo(toView(c.at));
        set.push_back(t);
    }
    if (!set.empty()) dispatcher().touchesMoved(set);
}

// With drop set, touches leave live_ before the event goes out, and the set's shared pointers keep
// them alive. An id given twice then fails the second time.
engine::TouchSet TouchInjector::take(const std::vector<int>& ids, bool drop) {
    engine::TouchSet set;
    for (int id : ids) {
        auto t = touch(id);
        if (!t) {
            ADD_FAILURE() << "touch " << id << " is not down";
            continue;
        }
        set.push_back(t);
        if (drop) live_.erase(id);
    }
    return set;
}

void TouchInjector::ended(int id) { ended(std::vector<int>{id}); }

void TouchInjector::ended(int id, Point at) {
    // An unknown id is passed over here and reported once, by the ended(id) call below.
    if (auto t = touch(id)) t->moveTo(toView(at));
    ended(id);
}

void TouchInjector::ended(const std::vector<int>& ids) {
    auto set = take(ids, true);
    if (!set.empty()) dispatcher().touchesEnded(set);
}

void TouchInjector::cancelled(int id) { cancelled(std::vector<int>{id}); }

void TouchInjector::cancelled(const std::vector<int>& ids) {
    auto set = take(ids, true);
    if (!set.empty()) dispatcher().touchesCancelled(set);
}

void TouchInjector::tap(int id, Point at) {
    began(id, at);
    ended(id);
}

} // namespace testsupport

#pragma once
// Feeds touches to a touch dispatcher the way the host does: one Touch
// object per id from began to ended or cancelled, its previous location
// kept automatically. Locations are engine points (origin bottom left) by
// default, or window points with the origin at the top left.
#include <map>
#include <vector>

#include "platform/engine/Touch.h"
#include "platform/engine/TouchDispatcher.h"

namespace testsupport {

class TouchInjector {
public:
    enum class Space { GL, View };
    struct Contact {
        int id;
        Point at;
    };

    // The director's dispatcher of the moment (looked up at each event, so
    // the injector survives a director reset).
    explicit TouchInjector(Space space = Space::GL);
    TouchInjector(engine::TouchDispatcher& dispatcher, Space space = Space::GL);

    // One touch per call ...
    engine::TouchPtr began(int id, Point at);
    void moved(int id, Point at);
    void ended(int id);                // where it last was
    void ended(int id, Point at);      // moved there first (in the same event)
    void cancelled(int id);
    // ... or several in one event (multi-touch sets).
    void began(const std::vector<Contact>& contacts);
    void moved(const std::vector<Contact>& contacts);
    void ended(const std::vector<int>& ids);
    void cancelled(const std::vector<int>& ids);

    // A whole tap: began and ended at one place.
    void tap(int id, Point at);

    // The live touch with that id, or null.
    engine::TouchPtr touch(int id) const;
    size_t activeCount() const { return live_.size(); }

private:
    Point toView(Point at) const;
    engine::TouchSet take(const std::vector<int>& ids, bool drop);

    engine::TouchDispatcher& dispatcher() const;
    engine::TouchDispatcher* dispatcher_ = nullptr;
    Space space_;
    std::map<int, engine::TouchPtr> live_;
};

} // namespace testsupport

#pragma once
// One finger on the screen. The host keeps the same object (and id) from
// began to ended or cancelled and updates its location at each move; the
// previous location is the one of the event before.
//
// View coordinates are window points with the origin at the top left;
// location() and previousLocation() are engine points (origin bottom left),
// converted through the director.
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace engine {

class Touch {
public:
    // A new touch: previous location = current location.
    Touch(int id, Point viewLocation) : id_(id), location_(viewLocation), previous_(viewLocation) {}

    int id() const { return id_; }
    Point locationInView() const { return location_; }
    Point previousLocationInView() const { return previous_; }
    Point location() const;
    Point previousLocation() const;

    // The next location of the same touch; the current one becomes previous.
    void moveTo(Point viewLocation) {
        previous_ = location_;
        location_ = viewLocation;
    }
    // Both locations at once (hosts that track the previous one themselves).
    void setLocations(Point viewLocation, Point previousViewLocation) {
        location_ = viewLocation;
        previous_ = previousViewLocation;
    }

private:
    int id_;
    Point location_;
    Point previous_;
};

using TouchPtr = std::shared_ptr<Touch>;
// The touches of one event, in the host's order.
using TouchSet = std::vector<TouchPtr>;

} // namespace engine

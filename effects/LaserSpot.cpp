/*
 * Moves the element as its base does, then sets a rotation of 0 to 359 degrees.
 */
#include "effects/LaserSpot.h"

#include <cstdint>

#include "platform/foundation/RandomSource.h"

void LaserSpot::updatePosition(Point p) {
    Element::updatePosition(p);
    uint32_t degrees = foundation::RandomSource::shared().arc4random() % 360u;
    setRotation(static_cast<float>(degrees));
}

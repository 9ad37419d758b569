/*
 * Converts the stored view points through the director at each call, keeping no converted copy.
 */
#include "platform/engine/Touch.h"

#include "platform/engine/Director.h"

namespace engine {

Point Touch::location() const { return Director::sharedDirector().convertToGL(location_); }

Point Touch::previousLocation() const { return Director::sharedDirector().convertToGL(previous_); }

} // namespace engine

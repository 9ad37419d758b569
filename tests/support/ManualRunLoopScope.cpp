/*
 * Swaps the main run loop on construction and back on destruction; loop_ must stay declared before
 * previous_, whose initialiser installs it.
 */
#include "tests/support/ManualRunLoopScope.h"

namespace testsupport {

ManualRunLoopScope::ManualRunLoopScope(foundation::ManualRunLoop::BackgroundMode mode)
    : loop_(std::make_shared<foundation::ManualRunLoop>(mode)), previous_(foundation::RunLoop::setMain(loop_)) {}

ManualRunLoopScope::~ManualRunLoopScope() { foundation::RunLoop::setMain(std::move(previous_)); }

} // namespace testsupport

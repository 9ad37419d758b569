#pragma once
// Installs a ManualRunLoop as the main run loop for the life of the object
// and puts the previous main loop back afterwards.
#include <memory>

#include "platform/foundation/ManualRunLoop.h"

namespace testsupport {

class ManualRunLoopScope {
public:
    explicit ManualRunLoopScope(
        foundation::ManualRunLoop::BackgroundMode mode = foundation::ManualRunLoop::BackgroundMode::Deferred);
    ~ManualRunLoopScope();
    ManualRunLoopScope(const ManualRunLoopScope&) = delete;
    ManualRunLoopScope& operator=(const ManualRunLoopScope&) = delete;

    foundation::ManualRunLoop& loop() { return *loop_; }
    foundation::ManualRunLoop* operator->() { return loop_.get(); }

private:
    std::shared_ptr<foundation::ManualRunLoop> loop_;
    std::shared_ptr<foundation::RunLoop> previous_;
};

} // namespace testsupport

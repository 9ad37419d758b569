#pragma once
// Benchmarks' common ground: the editor launched headless on the phone's
// screen with an offscreen framebuffer of that size bound, and the main
// thread's CPU clock.
#include <ctime>
#include <memory>
#include <string>

#include "app/HeadlessLaunch.h"
#include "platform/engine/Director.h"
#include "platform/gl/Framebuffer.h"
#include "tests/support/DeviceProfiles.h"

struct EditorScreen {
    std::unique_ptr<HeadlessLaunch> launch;
    std::unique_ptr<gl::Framebuffer> screen;

    // Null members with `error` set when there is no GL.
    static EditorScreen start(std::string& error) {
        EditorScreen s;
        s.launch = HeadlessLaunch::start(testsupport::phoneProfile(), error);
        if (!s.launch) return s;
        const Size px = engine::Director::sharedDirector().winSizeInPixels();
        s.screen = gl::Framebuffer::create(int(px.width), int(px.height), &error);
        if (!s.screen) {
            s.launch.reset();
            return s;
        }
        s.screen->bind();
        return s;
    }
    explicit operator bool() const { return launch && screen; }
};

// Milliseconds of CPU time of the calling thread.
inline double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/*
 * Takes the window size once, at construction; the centre anchor does not shift where the scene is
 * placed.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace engine {

Scene::Scene() {
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::sharedDirector().winSize());
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

} // namespace engine

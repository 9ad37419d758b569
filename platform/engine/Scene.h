#pragma once
// The root of a drawn tree: window-sized, origin at the window's bottom left.
#include "platform/engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create();
};

using ScenePtr = std::shared_ptr<Scene>;

} // namespace engine

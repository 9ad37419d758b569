#include "effects/TZFilterLayer.h"

std::shared_ptr<TZFilterLayer> TZFilterLayer::create(Size size) {
    auto layer = std::make_shared<TZFilterLayer>();
    if (!layer->init(size)) return nullptr;
    return layer;
}

bool TZFilterLayer::init(Size size) {
    setAnchorPoint({0.5, 0.5});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(size);
    viewSize_ = size;
    return true;
}

void TZFilterLayer::updateSize(Size size) {
    setContentSize(size);
    viewSize_ = size;
}

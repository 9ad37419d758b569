#pragma once
// The element factory of a real effect layer: makes the elements through the
// factories of their kinds and adds them to the layer as children.
#include <memory>
#include <vector>

#include "effects/RecipeElementFactory.h"

class Element;
class TZEffectLayer;

class LayerElementFactory : public RecipeElementFactory {
public:
    explicit LayerElementFactory(std::weak_ptr<TZEffectLayer> layer);
    ~LayerElementFactory() override;

    // Whether elements of this kind can be made in this build.
    static bool canCreate(ElementClass kind);
    // The element behind a handle until it is added, or null.
    std::shared_ptr<Element> element(ElementHandle handle) const;

    void setEffectID(float effectID) override;
    ElementHandle create(ElementClass kind, FactoryForm form, const std::string& image,
                         const FactoryArgs& args) override;
    void setInitialColor(ElementHandle element, engine::Color3B color) override;
    void setInitialRotation(ElementHandle element, float degrees) override;
    void setInitialScale(ElementHandle element, float scale) override;
    void setInitialBrightness(ElementHandle element, float brightness) override;
    void setInitialRGBSplit(ElementHandle element, float split) override;
    void clearRotateToSource(ElementHandle element) override;
    void setVertical(ElementHandle element, bool vertical) override;
    void setColor(ElementHandle element, engine::Color3B color) override;
    void setTriggerIn(ElementHandle element, float distance) override;
    void setRotation(ElementHandle element, float degrees) override;
    void add(ElementHandle element) override;
    void applyPreset(SupportPreset preset) override;
    void initElements() override;

private:
    std::weak_ptr<TZEffectLayer> layer_;
    // Elements made and not yet added, by handle (an added element is
    // released here, so that the layer alone owns it).
    std::vector<std::shared_ptr<Element>> made_;
};

#pragma once
// The element factory of a real effect layer: makes the elements through the
// factories of their kinds and adds them to the layer as children.
#include <memory>
#include <string>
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
    // The pictures the recipe of `effectID` makes its elements from, in
    // order, without making anything: the recipe runs against a recording
    // factory and draws from a scratch random source, so the program's random
    // streams are left as they were.
    static std::vector<std::string> recipeImages(int effectID);
    // Starts decoding those pictures of the effects' recipes that are not
    // loaded yet on worker threads (TextureCache::prefetchImages).
    static void prefetchRecipeImages(const std::vector<int>& effectIDs);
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

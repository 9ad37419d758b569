#pragma once
// The recipe book: turns an effect id into the elements of an effect layer.
// Recipes are tables compiled into the program (RecipeBook); this class runs
// them and holds the operations that make runs of similar elements along the
// flare axis with random spacing (spreads and arrays).
//
// Every element goes through the current element factory: for
// createEffect(id, layer) a factory that makes real elements and adds them to
// the layer; tests put a recording factory in its place.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "effects/RecipeBook.h"
#include "effects/RecipeElementFactory.h"

class TZEffectLayer;

class TZEffectDefinitions {
public:
    // Runs the program's recipes.
    TZEffectDefinitions();
    // Runs the recipes of `book`, which must outlive this object.
    explicit TZEffectDefinitions(const RecipeBook& book);

    // Fills `target` with the elements of the effect's recipe: the effect
    // layer becomes `target`, its record takes the id, the textures no sprite
    // holds are purged, the recipe runs, the layer places its elements.
    // Always true; an id without a recipe leaves the layer empty.
    bool createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& target);
    // The same steps with `target` standing for the layer; the effect layer is
    // left as it was.
    bool createEffect(int effectID, const std::shared_ptr<RecipeElementFactory>& target);

    // Whether the id has a recipe.
    bool hasRecipe(int effectID) const { return book_->hasRecipe(effectID); }
    const RecipeBook& recipeBook() const { return *book_; }

    std::shared_ptr<TZEffectLayer> effectLayer() const { return effectLayer_.lock(); }
    // The spreads and arrays add to this layer from now on.
    void setEffectLayer(std::weak_ptr<TZEffectLayer> layer);
    // Where the spreads and arrays put their elements (the last target filled,
    // or the layer given to setEffectLayer).
    const std::shared_ptr<RecipeElementFactory>& elementFactory() const { return factory_; }
    void setElementFactory(std::shared_ptr<RecipeElementFactory> factory) { factory_ = std::move(factory); }

    // Random draws of the spreads and arrays, from the 32-bit stream: a
    // percent 0-100, and a fraction 0-1 inclusive in single precision.
    static int percentDraw();
    static float unitDraw();
    // One step of the spread walk: the next depth after `depth` for the
    // percent draw `percent` and the mean step `step` (spread / count).
    static float spreadWalkStep(float depth, float step, int percent);

    // Spreads and arrays used by recipes. Each takes the image first and adds
    // every element it makes to the current factory's layer.
    void createPolySpread2(const std::string& file, float brightness, float scale, bool wide, int count,
                           float spread, float offset);
    void createRotateSpread(const std::string& file, float brightness, float scale, bool wide, int count,
                            float spread, float offset);
    void createDashSpread(const std::string& file, float brightness, float scale, int count, float spread,
                          float offset, float offsetY);
    void createWhiteDashSpread(const std::string& file, float brightness, float scale, int count, float spread,
                               float offset, float offsetY);
    void createPolygonArray(const std::string& file, float brightness, float scale, engine::Color4F tint,
                            float aspectRatio, float rotation, std::int64_t count, float spread, float depth,
                            float colorVariance, float scaleVariance, float RGBSplit);

    // Spreads no recipe uses.
    void createPolyspread(const std::string& file);
    void createPolyspread(const std::string& file, float brightness, float scale, bool wide);
    void createPolyspread(const std::string& file, float brightness, float scale, bool wide, bool dense);
    void createEdgeSpread(const std::string& file, float brightness, float scale, std::uint32_t color);
    void createEdgeSpread2(const std::string& file, float brightness, float scale, std::uint32_t color);
    void createBokehSpread(const std::string& file, float brightness, float scale, int count, float spread,
                           float offset);
    void createColorBokehSpread(const std::string& file, float brightness, float scale, int count, float spread,
                                float offset, std::uint32_t color);
    void createDashArray(const std::string& file, float brightness, float scale, engine::Color4F tint,
                         float aspectRatio, float rotation, std::int64_t count, float spread, float depth,
                         float colorVariance, float scaleVariance);
    void createRainSpread(const std::string& file, float brightness, float scale, int count, float spread,
                          float offset);

    // Depths of the fixed polygon spread, then the seven more of its dense form.
    static constexpr std::array<float, 10> kPolyspreadDepths{0.7f, 0.5f, 0.32f, 0.28f, 0.1f,
                                                             -0.07f, -0.2f, -0.4f, -0.5f, -0.7f};
    static constexpr std::array<float, 7> kPolyspreadDenseDepths{0.8f, 0.42f, 0.38f, -0.17f, -0.3f, -0.53f, -0.75f};
    // Depth and inner trigger distance of the eight flares of each edge spread.
    struct EdgeSpreadFlare {
        float depth;
        float triggerIn;
    };
    static constexpr std::array<EdgeSpreadFlare, 8> kEdgeSpread{{{-1.22f, 200.0f},
                                                                 {-1.0f, 200.0f},
                                                                 {-0.75f, 200.0f},
                                                                 {-0.55f, 300.0f},
                                                                 {1.22f, 200.0f},
                                                                 {0.85f, 200.0f},
                                                                 {0.75f, 200.0f},
                                                                 {0.55f, 300.0f}}};
    static constexpr std::array<EdgeSpreadFlare, 8> kEdgeSpread2{{{-1.21f, 200.0f},
                                                                  {-1.1f, 200.0f},
                                                                  {-0.74f, 200.0f},
                                                                  {-0.53f, 300.0f},
                                                                  {0.81f, 200.0f},
                                                                  {0.74f, 200.0f},
                                                                  {0.53f, 300.0f},
                                                                  {0.29f, 500.0f}}};

private:
    bool run(int effectID, RecipeElementFactory& target);
    void runStep(const RecipeStep& step);
    void createElementRow(const RecipeStep& step);
    // The polygon, rotate and dash spreads: one element at each depth of the
    // spread walk.
    void walkSpread(ElementClass kind, FactoryForm form, const std::string& file, float brightness, float scale,
                    int count, float spread, float offset, float offsetY, bool white);
    void edgeSpread(const std::array<EdgeSpreadFlare, 8>& flares, const std::string& file, float brightness,
                    float scale, std::uint32_t color);
    void bokehWalk(const std::string& file, float brightness, float scale, int count, float spread, float offset,
                   bool jitter, bool rain);
    void variedArray(ElementClass kind, bool alwaysVaryColor, const std::string& file, float brightness, float scale,
                     engine::Color4F tint, float aspectRatio, std::int64_t count, float spread, float depth,
                     float colorVariance, float scaleVariance);
    // Creates through the current factory and adds; None (nothing added)
    // when no element was made.
    ElementHandle make(ElementClass kind, FactoryForm form, const std::string& file, const FactoryArgs& args);

    const RecipeBook* book_;
    std::weak_ptr<TZEffectLayer> effectLayer_;
    std::shared_ptr<RecipeElementFactory> factory_;
};

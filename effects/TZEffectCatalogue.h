#pragma once
// What an effect layer asks of the effect catalogue: build an effect id's
// recipe into a layer, and the effect's display name. The application
// installs the catalogue it holds with TZEffectLayer::setEffectCatalogue;
// tests install one of their own.
#include <functional>
#include <memory>
#include <string>

class TZEffectFactory;
class TZEffectLayer;

class TZEffectCatalogue {
public:
    virtual ~TZEffectCatalogue() = default;
    // Fills the layer through the recipe; an id without a recipe adds nothing.
    virtual void createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer) = 0;
    virtual std::string getEffectName(float effectID) const = 0;
    // Whether the id has a recipe (a catalogue that cannot tell says yes).
    virtual bool hasRecipe(int effectID) const {
        (void)effectID;
        return true;
    }
};

// The catalogue served by a TZEffectFactory, reached anew at every call (the
// application passes a function returning the factory it holds). A null
// factory builds nothing and names nothing.
class TZEffectFactoryCatalogue : public TZEffectCatalogue {
public:
    using FactoryAccessor = std::function<TZEffectFactory*()>;
    explicit TZEffectFactoryCatalogue(FactoryAccessor factory) : factory_(std::move(factory)) {}

    void createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& effectLayer) override;
    std::string getEffectName(float effectID) const override;
    bool hasRecipe(int effectID) const override;

private:
    FactoryAccessor factory_;
};

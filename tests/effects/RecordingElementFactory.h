#pragma once
// An element factory without GL that records every call: the elements made
// (class, factory, image, exact arguments, the calls on each until it is
// added), the add order, presets, the effect id and the placing of the
// elements. Images listed in `missingImages` make nothing, as a missing file
// does. A draw counter, when set, stamps each element with the number of
// random draws taken before its creation.
//
//   auto factory = std::make_shared<RecordingElementFactory>();
//   definitions.createEffect(6001, factory);
//   factory->added()[0]->kind == ElementClass::WhiteElement
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/RecipeElementFactory.h"

class RecordingElementFactory : public RecipeElementFactory {
public:
    // A call made on an element between its creation and its adding.
    struct Call {
        std::string op;  // "setInitialColor", "setInitialRotation", ..., "setVertical"
        float value = 0.0f;
        engine::Color3B color{0, 0, 0};

        bool operator==(const Call& o) const { return op == o.op && value == o.value && color == o.color; }
    };

    struct Made {
        ElementClass kind = ElementClass::Element;
        FactoryForm form = FactoryForm::Base;
        std::string image;
        FactoryArgs args;
        std::vector<Call> calls;
        bool added = false;
        std::size_t drawsBefore = 0;
    };

    std::set<std::string> missingImages;
    std::function<std::size_t()> drawCounter;

    // Every call in order, one line each (see describe()).
    std::vector<std::string> log;
    std::vector<Made> made;
    std::vector<std::size_t> addOrder;  // indices into `made`
    std::vector<SupportPreset> presets;
    std::vector<float> effectIDs;
    int initElementsCount = 0;

    // The elements added, in add order (the layer's child order).
    std::vector<const Made*> added() const {
        std::vector<const Made*> list;
        for (std::size_t i : addOrder) list.push_back(&made[i]);
        return list;
    }
    std::vector<float> addedDepths() const {
        std::vector<float> depths;
        for (const Made* m : added()) depths.push_back(m->args.depth);
        return depths;
    }

    // "create Dash createWithFile:depth:brightness:scale:offsetY: "x.png" 1 0.5 0.2 -4": the
    // arguments the factory takes, in its order, exactly (tints as r g b a).
    static std::string describe(ElementClass kind, FactoryForm form, const std::string& image, const FactoryArgs& a) {
        std::string line = std::string("create ") + elementClassName(kind) + " " + factoryFormName(form) + " \"" +
                           image + "\" " + num(a.depth) + " " + num(a.brightness) + " " + num(a.scale);
        auto tint = [&] {
            return " " + num(a.tint.r) + " " + num(a.tint.g) + " " + num(a.tint.b) + " " + num(a.tint.a);
        };
        auto flag = [&] { return std::string(a.randomize ? " true" : " false"); };
        switch (form) {
        case FactoryForm::Base: break;
        case FactoryForm::AspectRatio: line += " " + num(a.aspectRatio); break;
        case FactoryForm::OffsetY: line += " " + num(a.offsetY); break;
        case FactoryForm::OffsetYAspectRatio: line += " " + num(a.offsetY) + " " + num(a.aspectRatio); break;
        case FactoryForm::OffsetYTintAspectRatio: line += " " + num(a.offsetY) + tint() + " " + num(a.aspectRatio); break;
        case FactoryForm::OffsetYTintRandomize: line += " " + num(a.offsetY) + tint() + flag(); break;
        case FactoryForm::OffsetYTintRandomizeAspectRatio:
            line += " " + num(a.offsetY) + tint() + flag() + " " + num(a.aspectRatio);
            break;
        case FactoryForm::OffsetYTintAspectRatioRotation:
            line += " " + num(a.offsetY) + tint() + " " + num(a.aspectRatio) + " " + num(a.rotation);
            break;
        case FactoryForm::OffsetYRandom:
        case FactoryForm::OffsetYRandomize: line += " " + num(a.offsetY) + flag(); break;
        case FactoryForm::OffsetYTintAspectRatioRGBSplit:
            line += " " + num(a.offsetY) + tint() + " " + num(a.aspectRatio) + " " + num(a.rgbSplit);
            break;
        }
        return line;
    }
    static std::string num(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return text;
    }

    // RecipeElementFactory
    void setEffectID(float effectID) override {
        effectIDs.push_back(effectID);
        log.push_back("setEffectID " + num(effectID));
    }
    ElementHandle create(ElementClass kind, FactoryForm form, const std::string& image,
                         const FactoryArgs& args) override {
        log.push_back(describe(kind, form, image, args));
        if (missingImages.count(image)) {
            log.back() += " -> none";
            return ElementHandle::None;
        }
        Made m;
        m.kind = kind;
        m.form = form;
        m.image = image;
        m.args = args;
        m.drawsBefore = drawCounter ? drawCounter() : 0;
        made.push_back(std::move(m));
        return static_cast<ElementHandle>(static_cast<int>(made.size()) - 1);
    }
    void setInitialColor(ElementHandle e, engine::Color3B c) override { color(e, "setInitialColor", c); }
    void setInitialRotation(ElementHandle e, float v) override { value(e, "setInitialRotation", v); }
    void setInitialScale(ElementHandle e, float v) override { value(e, "setInitialScale", v); }
    void setInitialBrightness(ElementHandle e, float v) override { value(e, "setInitialBrightness", v); }
    void setInitialRGBSplit(ElementHandle e, float v) override { value(e, "setInitialRGBSplit", v); }
    void clearRotateToSource(ElementHandle e) override { value(e, "clearRotateToSource", 0.0f); }
    void setVertical(ElementHandle e, bool v) override { value(e, "setVertical", v ? 1.0f : 0.0f); }
    void setColor(ElementHandle e, engine::Color3B c) override { color(e, "setColor", c); }
    void setTriggerIn(ElementHandle e, float v) override { value(e, "setTriggerIn", v); }
    void setRotation(ElementHandle e, float v) override { value(e, "setRotation", v); }
    void add(ElementHandle e) override {
        Made& m = at(e);  // fails for an unknown handle or a second add
        m.added = true;
        addOrder.push_back(static_cast<std::size_t>(e));
        log.push_back("add #" + std::to_string(static_cast<int>(e)));
    }
    void applyPreset(SupportPreset preset) override {
        presets.push_back(preset);
        log.push_back(std::string("preset ") + supportPresetName(preset));
    }
    void initElements() override {
        ++initElementsCount;
        log.push_back("initElements");
    }

private:
    Made& at(ElementHandle e) {
        const int index = static_cast<int>(e);
        if (index < 0 || static_cast<std::size_t>(index) >= made.size()) {
            ADD_FAILURE_AT(__FILE__, __LINE__) << "call on element handle " << index << ", which was never made";
            static Made none;
            return none;
        }
        Made& m = made[static_cast<std::size_t>(index)];
        if (m.added) ADD_FAILURE_AT(__FILE__, __LINE__) << "call on element #" << index << " after it was added";
        return m;
    }
    void value(ElementHandle e, const char* op, float v) {
        at(e).calls.push_back({op, v, {0, 0, 0}});
        log.push_back(std::string(op) + " #" + std::to_string(static_cast<int>(e)) + " " + num(v));
    }
    void color(ElementHandle e, const char* op, engine::Color3B c) {
        at(e).calls.push_back({op, 0.0f, c});
        log.push_back(std::string(op) + " #" + std::to_string(static_cast<int>(e)) + " " + std::to_string(c.r) + " " +
                      std::to_string(c.g) + " " + std::to_string(c.b));
    }
};

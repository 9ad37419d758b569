/*
 * Builds the panel the toolbar asks for and connects it to the canvas and the toolbar before
 * handing it back. The work sits in one closure without state of its own, so what a new panel
 * shows is read from the canvas, the toolbar and the hub at the moment of opening. A null result
 * means that the panel could not be created or that its kind is not built here.
 */
#include "editor/EditorPanels.h"

#include "editor/CanvasHub.h"
#include "editor/FilterPanel.h"
#include "editor/FullEditPanel.h"
#include "editor/MaskPanel.h"
#include "editor/TexturePanel.h"
#include "effects/TZEffectFactory.h"

namespace {

// The filter list for true, the texture list for false. Since a reference is returned, the empty
// fallback must be static; a local vector would be gone on return.
const std::vector<TZEffect>& lensEntries(bool filters) {
    static const std::vector<TZEffect> none;
    CanvasHub* hub = CanvasHub::current();
    TZEffectFactory* factory = hub ? hub->effectFactory() : nullptr;
    if (!factory) return none;
    return filters ? factory->filterIcons() : factory->textureIcons();
}

} // namespace

InterfaceLayer::PanelFactory editorPanels() {
    return [](InterfaceLayer::PanelKind kind, InterfaceLayer& toolbar, MainLayer& canvas) -> engine::NodePtr {
        // Taken for every kind, so the canvas must already be owned by a shared_ptr. The edit and
        // mask panels receive this pointer, the filter and texture panels the plain address.
        auto shared = std::static_pointer_cast<MainLayer>(canvas.shared_from_this());
        switch (kind) {
        case InterfaceLayer::PanelKind::Edit: {
            auto panel = FullEditPanel::initWithProperties(canvas.getCurrentEffectProperties());
            if (!panel) return nullptr;
            panel->setMainLayer(shared);
            panel->setInterfaceLayer(&toolbar);
            // With no current layer, or one without a record, the panel is not told an effect ID.
            if (TZEffectLayerPtr layer = canvas.currentEffectLayer(); layer && layer->elementProperties())
                panel->setEffectID(int32_t(layer->elementProperties()->effectID));
            return panel;
        }
        case InterfaceLayer::PanelKind::Mask: {
            auto panel = MaskPanel::initWithProperties(canvas.getCurrentEffectProperties());
            if (!panel) return nullptr;
            panel->setMainLayer(shared);
            panel->setInterfaceLayer(&toolbar);
            // Runs last, when the panel already has its canvas and its toolbar.
            panel->initMaskPanel();
            return panel;
        }
        case InterfaceLayer::PanelKind::Filter: {
            auto panel = FilterPanel::create(lensEntries(true));
            if (!panel) return nullptr;
            panel->setMainLayer(&canvas);
            panel->setInterfaceLayer(&toolbar);
            // The position comes from the toolbar because the panel is made anew at each opening
            // and cannot remember it.
            panel->setCurrentPositionX(toolbar.filterPanelX());
            if (TZImagePtr photo = canvas.mainImage()) panel->setImageProperties(photo->ip());
            return panel;
        }
        case InterfaceLayer::PanelKind::Texture: {
            auto panel = TexturePanel::create(lensEntries(false), canvas.getTextureProperties());
            if (!panel) return nullptr;
            panel->setMainLayer(&canvas);
            panel->setInterfaceLayer(&toolbar);
            panel->setCurrentPositionX(toolbar.texturePanelX());
            panel->setTextureID(canvas.currentTextureID(), canvas.getTextureOpacity());
            return panel;
        }
        default:
            // The two-page editor is reached by no control.
            return nullptr;
        }
    };
}

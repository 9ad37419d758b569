#include "editor/EditorPanels.h"

#include "editor/FullEditPanel.h"
#include "editor/MaskPanel.h"

InterfaceLayer::PanelFactory editorPanels() {
    return [](InterfaceLayer::PanelKind kind, InterfaceLayer& toolbar, MainLayer& canvas) -> engine::NodePtr {
        auto shared = std::static_pointer_cast<MainLayer>(canvas.shared_from_this());
        switch (kind) {
        case InterfaceLayer::PanelKind::Edit: {
            auto panel = FullEditPanel::initWithProperties(canvas.getCurrentEffectProperties());
            if (!panel) return nullptr;
            panel->setMainLayer(shared);
            panel->setInterfaceLayer(&toolbar);
            if (TZEffectLayerPtr layer = canvas.currentEffectLayer(); layer && layer->elementProperties())
                panel->setEffectID(int32_t(layer->elementProperties()->effectID));
            return panel;
        }
        case InterfaceLayer::PanelKind::Mask: {
            auto panel = MaskPanel::initWithProperties(canvas.getCurrentEffectProperties());
            if (!panel) return nullptr;
            panel->setMainLayer(shared);
            panel->setInterfaceLayer(&toolbar);
            panel->initMaskPanel();
            return panel;
        }
        default:
            // The two-page editor is reached by no control.
            return nullptr;
        }
    };
}

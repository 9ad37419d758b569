#pragma once
// The editing panels the toolbar opens and does not build itself: the
// effect editor, the colour-filter and lens-texture panels and the mask
// panel.
#include "editor/InterfaceLayer.h"

InterfaceLayer::PanelFactory editorPanels();

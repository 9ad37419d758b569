#pragma once
// The editing panels the toolbar opens and does not build itself: the
// effect editor and the mask panel.
#include "editor/InterfaceLayer.h"

InterfaceLayer::PanelFactory editorPanels();

#pragma once
// What the filter and texture panels send the toolbar layer that opens them.
class LensPanelToolbar {
public:
    virtual ~LensPanelToolbar() = default;
    // The strips' positions, kept between openings.
    virtual void setFilterPanelX(float x) = 0;
    virtual void setTexturePanelX(float x) = 0;
    // Open the other panel in place of the one open.
    virtual void onTextureIcon() = 0;
    virtual void onFilterIcon() = 0;
    virtual void closePanel() = 0;
};

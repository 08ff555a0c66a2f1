#pragma once
// The status bar of the project window: the fee-tracking lamp (automatic or manual
// calculation), the message panel, the template name, the bill lock and the font size. A
// click on the lock or on the template name changes them.

class QString;

namespace qv::project_window {

class TProjectChildwin;

class TProjectStatusBar {
public:
    explicit TProjectStatusBar(TProjectChildwin& AWindow) : W(AWindow) {}

    // The bar and its panels under the window's client area.
    void Build();
    void Refresh();
    // The message panel's text; its font shrinks until the text is at most 1.3 panel widths.
    void SetText(const QString& AText);
    // The panels stay hidden while the window is narrower than half the screen.
    void FitToWidth();
    // The bill lock switched (for a tender project: the tender lock, after a warning).
    void ToggleLock();
    void ChangeTemplateName();

private:
    TProjectChildwin& W;
};

}  // namespace qv::project_window

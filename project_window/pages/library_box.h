#pragma once
// The grid toolbar's library box "定额库:": the library group codes, the shown page's letter
// selected; the user's choice becomes the page's letter.

namespace qv::project_window {

class TProjectChildwin;

class TLibraryBox {
public:
    explicit TLibraryBox(TProjectChildwin& AWindow) : W(AWindow) {}

    // The box with its caption at the end of the grid toolbar.
    void Build();
    // The group codes listed again, the page's letter selected.
    void Refresh();
    void SelectEntry();
    // The user chose another entry: the page keeps its letter.
    void Change(int AIndex);

private:
    TProjectChildwin& W;
};

}  // namespace qv::project_window

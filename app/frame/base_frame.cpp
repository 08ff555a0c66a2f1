#include "app/frame/base_frame.h"

#include "app/windows/base_dlg.h"
#include "app/system/hooks.h"

namespace qv::app {

TBaseFrame::TBaseFrame(QWidget* parent) : QFrame(parent) {}

void TBaseFrame::InitFrame() {
    ApplyFontSize(true);
}

void TBaseFrame::SetControlIme(QWidget* control, const QString& name) {
    qv::app::SetControlIme(control, name);
}

void TBaseFrame::ApplyFontSize(bool initial) {
    ApplyFontSizeTo(this, initial);
}

bool TBaseFrame::IsReadOnly() const {
    auto* state = dynamic_cast<IChildwinState*>(FOwnerWindow);
    return state && state->IsReadOnly();
}

void TBaseFrame::ScaleColumns(QTreeView* grid, int oldSize) {
    qv::app::ScaleColumns(grid, oldSize);
}

}  // namespace qv::app

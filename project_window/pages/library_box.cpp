/*
 * Ties the toolbar's library box to the active page's letter in both directions. Filling and
 * selecting also fire the box's change signal, so the window's updating flag tells these from a
 * user's choice.
 */
#include "project_window/pages/library_box.h"

#include "app/windows/share_data.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "project_window/project_childwin.h"
#include "project_window/window_rules.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>

namespace qv::project_window {

void TLibraryBox::Build() {
    W.tbBudget->addWidget(new QLabel(QStringLiteral("定额库:"), W.tbBudget));
    W.tbxcmbxtmDefShutChar = new QComboBox(W.tbBudget);
    W.tbxcmbxtmDefShutChar->setObjectName(QStringLiteral("tbxcmbxtmDefShutChar"));
    W.tbxcmbxtmDefShutChar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    W.tbBudget->addWidget(W.tbxcmbxtmDefShutChar);
    QObject::connect(W.tbxcmbxtmDefShutChar, &QComboBox::currentIndexChanged, &W,
                     [this](int at) { W.tbxcmbxtmDefShutCharChange(at); });
}

void TLibraryBox::SelectEntry() {
    const app::TShareData* data = app::ShareData();
    model::TSheetNode* sheet = W.ActiveSheetNode();
    if (!data || W.tbxcmbxtmDefShutChar->count() == 0)
        return;
    // Does not raise the updating flag itself, so callers hold it; otherwise the selection would
    // come back as a user's choice and could write a letter into the page. Without an active page
    // the first entry is selected.
    W.tbxcmbxtmDefShutChar->setCurrentIndex(
        sheet ? LibraryBoxIndex(data->FLibGroupNames, data->FLibGroupCodes, sheet->DefShutChar) : 0);
}

void TLibraryBox::Refresh() {
    // Clearing and refilling move the current index; without the flag the first code would
    // overwrite the page's letter.
    const model::TFlagGuard guard(W.updating, true);
    W.tbxcmbxtmDefShutChar->clear();
    if (const app::TShareData* data = app::ShareData())
        W.tbxcmbxtmDefShutChar->addItems(data->FLibGroupCodes);
    SelectEntry();
}

void TLibraryBox::Change(int at) {
    const app::TShareData* data = app::ShareData();
    model::TSheetNode* sheet = W.ActiveSheetNode();
    if (W.updating || W.IsReadOnly() || !data || !sheet || at < 0 || at >= data->FLibGroupCodes.size())
        return;
    const QString letter = data->FLibGroupCodes[at];
    // Letters differing only in case count as equal, so "a" against "A" does not mark the project
    // modified.
    if (letter.compare(sheet->DefShutChar, Qt::CaseInsensitive) != 0) {
        sheet->DefShutChar = letter;
        W.SetModified(true);
    }
}

}  // namespace qv::project_window

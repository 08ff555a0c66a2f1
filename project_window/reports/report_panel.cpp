// The report dock and page: layout, the class box and the list, and the list editing.

#include "project_window/reports/report_panel.h"
#include "app/grid/tree_widget.h"
#include "tools/editing/structure/save_version_dlg.h"

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "cloud/coop_session.h"
#include "app/system/skin_source.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/core/budget_exception.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "reports/dialogs/report_files.h"
#include "reports/dialogs/report_list_fillers.h"
#include "project_window/reports/report_rules.h"
#include "report_engine/loader/report_library.h"
#include "app/system/user_class.h"

#include <QBuffer>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window {

using documents::TReportItem;
using reports::FillReportItemRow;
using reports::GetReportGroups;
using reports::ReportOfRow;
using reports::rcChecked;
using reports::rcCount;
using reports::rcName;
using reports::rcIndStr;
using reports::rcZ;
using documents::TReportList;
using reports::askOpenFiles;
using reports::askSaveFile;
using reports::reportFilter;
using reports::writeFile;

namespace {

// Builds the report dock and report page of a project window and turns list actions into changes
// of the file's TReportList. The dock's widgets are made on first use; until then FillReportList
// only notes the node and works out the row that would have focus, and makeList replays the fill
// later. Rows are a view of items owned by the list, so editing steps change the item and its row
// together and then mark the project modified. fFilling is raised around programmatic changes to
// the rows and the class box, because their Qt signals also fire for those and would otherwise be
// taken for user edits.
void logAndShowError(const QString& AText) {
    app::WriteDebugLog(AText);
    app::ShowError(AText);
}

// Opens a cell editor only where the list allows typing.
class TReportListDelegate final : public QStyledItemDelegate {
public:
    // AAllow is asked each time an editor is about to open, so its answer follows the current edit
    // mode and rights and not those at construction.
    TReportListDelegate(std::function<bool(const QModelIndex&)> AAllow, QObject* AParent)
        : QStyledItemDelegate(AParent), fAllow(std::move(AAllow)) {}
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        // A null editor makes the view open nothing, so the cell stays as it is without touching
        // the item flags.
        return fAllow(AIndex) ? QStyledItemDelegate::createEditor(AParent, AOption, AIndex) : nullptr;
    }

private:
    std::function<bool(const QModelIndex&)> fAllow;
};

// A theme colour (0x00BBGGRR); an invalid colour for system colours, which the style keeps.
QColor themeColor(int ANumber) {
    const quint32 c = quint32(app::GetThemeColor(ANumber));
    // A non-zero top byte marks a value that is no plain colour. Callers test isValid() and then
    // leave the row's own colours alone.
    if (c & 0xFF000000u)
        return {};
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The report dock makes its contents before it first becomes visible, so that the main window
// lays it out with them, whichever road shows it.
class TReportDock final : public QDockWidget {
public:
    TReportDock(const QString& ATitle, QWidget* AParent, std::function<void()> ABeforeShow)
        : QDockWidget(ATitle, AParent), fBeforeShow(std::move(ABeforeShow)) {}
    // QWidget::show() and hide() both end in this virtual, so overriding it covers them as well.
    // The callback runs at each showing, which costs nothing after the first because makeList
    // returns once the list exists.
    void setVisible(bool AVisible) override {
        if (AVisible && fBeforeShow)
            fBeforeShow();
        QDockWidget::setVisible(AVisible);
    }

private:
    std::function<void()> fBeforeShow;
};

// Gives the last row in display order by going down the last child at each level. An empty grid
// asks for index -1, for which Qt returns null, and null is passed on.
QTreeWidgetItem* lastRow(QTreeWidget* AGrid) {
    QTreeWidgetItem* row = AGrid->topLevelItem(AGrid->topLevelItemCount() - 1);
    while (row && row->childCount() > 0)
        row = row->child(row->childCount() - 1);
    return row;
}

}  // namespace

// Hands out a reference to one static string, so assigning through it changes the path for every
// later caller. DefaultPath is evaluated once, at the first call.
QString& TReportPanel::LibraryPath() {
    static QString path = report::TReportLibrary::DefaultPath();
    return path;
}

// The callbacks are set after buildPage because pnlReportProgress is created there. The lambdas
// hold this and look up node and list at each call, so they follow a change of selection or file.
TReportPanel::TReportPanel(TProjectChildwin* AWindow, QMainWindow* AFrame, QWidget* APageParent)
    : QObject(AWindow), fWindow(AWindow) {
    buildDock(AFrame);
    buildPage(APageParent);
    // FReportValueNode, while set, takes precedence over the node selected in the window.
    FCallback.Object->ValueNode = [this] { return FReportValueNode ? FReportValueNode : node(); };
    FCallback.Object->Reports = [this] { return reports(); };
    FCallback.Object->Progress = pnlReportProgress;
}

// The engine is released in the destructor body, while the members and the page widgets it may
// refer to still exist.
TReportPanel::~TReportPanel() { ReleaseEngine(); }

void TReportPanel::buildDock(QMainWindow* AFrame) {
    tbxdckblpnlReportList = new TReportDock(QStringLiteral("报表"), AFrame, [this] { makeList(); });
    tbxdckblpnlReportList->setObjectName(QStringLiteral("tbxdckblpnlReportList"));
    // Movable is the single feature given, so the dock has no close button and cannot float; its
    // visibility is left to PageShown.
    tbxdckblpnlReportList->setFeatures(QDockWidget::DockWidgetMovable);
    // Room for the report names beside the four short columns.
    tbxdckblpnlReportList->setMinimumWidth(340);
    AFrame->addDockWidget(Qt::LeftDockWidgetArea, tbxdckblpnlReportList);
    // Hiding goes through setVisible(false), which skips the callback, so the contents are still
    // not made here.
    tbxdckblpnlReportList->hide();
}

// This accessor and the three after it make the widgets on demand, hence the const_cast. Code that
// must not force the list into being tests lstReportList directly, as FocusedReport and
// moveAllowed do.
QTreeWidget* TReportPanel::List() const {
    const_cast<TReportPanel*>(this)->makeList();
    return lstReportList;
}

QComboBox* TReportPanel::ClassBox() const {
    const_cast<TReportPanel*>(this)->makeList();
    return tbxcmbxtmReportClass;
}

QToolBar* TReportPanel::ListBar() const {
    const_cast<TReportPanel*>(this)->makeList();
    return tbReportList;
}

QMenu* TReportPanel::ListMenu() const {
    const_cast<TReportPanel*>(this)->makeList();
    return pmReportList;
}

// Makes the dock's contents once. lstReportList is both the result and the guard: it is set well
// before the end, so a call back into List() from the later steps returns at once and does not
// build a second list.
void TReportPanel::makeList() {
    if (lstReportList)
        return;
    auto* panel = new QWidget(tbxdckblpnlReportList);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbReportList = new QToolBar(panel);
    tbReportList->setObjectName(QStringLiteral("tbReportList"));
    tbReportList->addWidget(new QLabel(QStringLiteral(" 类型："), tbReportList));
    tbxcmbxtmReportClass = new QComboBox(tbReportList);
    tbxcmbxtmReportClass->setObjectName(QStringLiteral("tbxcmbxtmReportClass"));
    tbxcmbxtmReportClass->setMinimumWidth(140);
    tbReportList->addWidget(tbxcmbxtmReportClass);
    layout->addWidget(tbReportList);
    lstReportList = new app::TTreeWidget(panel);
    lstReportList->setObjectName(QStringLiteral("lstReportList"));
    lstReportList->setColumnCount(rcCount);
    lstReportList->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("名称"), QStringLiteral("特符"),
                                    QStringLiteral("X参数"), QStringLiteral("Y参数"), QStringLiteral("Z参数")});
    lstReportList->header()->setSectionResizeMode(rcName, QHeaderView::Stretch);
    // Qt trees stretch the last column by default; that would take width from the name column,
    // which is meant to absorb the spare room.
    lstReportList->header()->setStretchLastSection(false);
    lstReportList->header()->setMinimumSectionSize(24);
    lstReportList->setColumnWidth(rcChecked, 40);
    for (int c = rcIndStr; c <= rcZ; ++c)
        lstReportList->setColumnWidth(c, 42);
    // Double click is left out of the triggers because it starts the preview.
    lstReportList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lstReportList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows that hold a report; the name only in the edit mode; the check box by its click.
    lstReportList->setItemDelegate(new TReportListDelegate(
        [this](const QModelIndex& at) {
            TReportItem* item = ReportOfRow(lstReportList->itemFromIndex(at));
            // The check box column gets no editor, since its state arrives through itemChanged
            // when the box is clicked.
            if (!item || at.column() == rcChecked || !CanEditReports())
                return false;
            return at.column() != rcName || (actRep_Edit && actRep_Edit->isChecked());
        },
        lstReportList));
    layout->addWidget(lstReportList, 1);
    tbxdckblpnlReportList->setWidget(panel);
    pmReportList = new QMenu(lstReportList);

    // itemChanged also fires for text, font and flag changes made by code. lstReportListEdited
    // sorts these out by fFilling.
    connect(lstReportList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        lstReportListEdited(row, column);
    });
    connect(lstReportList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int) {
        if (ReportOfRow(row) && !updating())
            actRep_PrvewExecute();
    });
    connect(lstReportList, &QTreeWidget::currentItemChanged, this, [this] { rememberView(); });
    connect(lstReportList, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        // Filling may expand rows by itself. Without the fFilling test, merely showing a list
        // would mark the project modified.
        if (TReportItem* r = ReportOfRow(row); r && !fFilling && !updating()) {
            r->Expanded = true;
            setModified();
        }
    });
    connect(lstReportList, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (TReportItem* r = ReportOfRow(row); r && !fFilling && !updating()) {
            r->Expanded = false;
            setModified();
        }
    });
    connect(lstReportList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmReportList->popup(lstReportList->viewport()->mapToGlobal(at)); });
    connect(tbxcmbxtmReportClass, &QComboBox::currentIndexChanged, this, [this](int index) {
        model::TStructNode* n = node();
        // Clearing the box reports index -1 and filling it reports a new one; neither is a choice
        // by the user, so neither may overwrite the stored selection.
        if (fFilling || updating() || !n || index < 0)
            return;
        // The property holds the index last shown or stored. The selection is written back only
        // when it differs, while the rows are refilled in either case.
        if (index != lstReportList->property("classIndex").toInt()) {
            lstReportList->setProperty("classIndex", index);
            if (TReportList* list = reports())
                list->SetSelectedReport(int(n->Attrib), index);
        }
        FillReportListByClass(tbxcmbxtmReportClass->currentText());
    });
    // Actions may be handed over before the list exists; they are attached now in that case.
    if (fActions)
        AddListActions(fActions);
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(lstReportList, true);
    // The edit mode shows all classes at once, so the class box has nothing to choose and is
    // disabled, as in actRep_EditExecute.
    if (actRep_Edit)
        tbxcmbxtmReportClass->setEnabled(!actRep_Edit->isChecked());
    fWindow->ReportListMade(lstReportList);
    // Replays the fill that was asked for while there was no list. It comes last because
    // FillReportList needs the box, the columns and the signal connections in place.
    if (fListFilled)
        FillReportList(fListNode);
}

void TReportPanel::buildPage(QWidget* AParent) {
    pgReport = new QWidget(AParent);
    pgReport->setObjectName(QStringLiteral("Report"));
    auto* layout = new QVBoxLayout(pgReport);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbReport = new QToolBar(pgReport);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    layout->addWidget(tbReport);
    pnlReport = new QWidget(pgReport);
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    pnlReport->setAutoFillBackground(true);
    pnlReportHint = new QLabel(QStringLiteral("请双击左边的报表名称预览报表数据"), pnlReport);
    pnlReportHint->setAlignment(Qt::AlignCenter);
    pnlReportProgress = new QLabel(QStringLiteral("..."), pnlReport);
    pnlReportProgress->setObjectName(QStringLiteral("pnlReportProgress"));
    pnlReportProgress->setAlignment(Qt::AlignCenter);
    pnlReportProgress->setFrameShape(QFrame::Box);
    pnlReportProgress->setAutoFillBackground(true);
    pnlReportProgress->setFixedSize(220, 28);
    pnlReportProgress->hide();
    // Installed after the hint and progress labels are made, because placePreview uses both on the
    // first resize.
    pnlReport->installEventFilter(this);
    layout->addWidget(pnlReport, 1);
    TBXCheckBox1 = new QCheckBox(QStringLiteral("快速显示报表"), tbReport);
    TBXCheckBox1->setObjectName(QStringLiteral("TBXCheckBox1"));
}

// Watches the resize of the preview panel and passes the event on to the base class, so the panel
// still handles it itself.
bool TReportPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == pnlReport && AEvent->type() == QEvent::Resize && !updating())
        placePreview();
    return QObject::eventFilter(AWatched, AEvent);
}

// Stretches the hint and the engine's preview over the whole panel and centres the progress label.
// With a panel of 800 by 600 and a label of 220 by 28 the label goes to (290, 286).
void TReportPanel::placePreview() {
    pnlReportHint->setGeometry(pnlReport->rect());
    if (FReportIntf)
        FReportIntf->SetPreviewBounds(0, 0, pnlReport->width(), pnlReport->height());
    pnlReportProgress->move((pnlReport->width() - pnlReportProgress->width()) / 2,
                            (pnlReport->height() - pnlReportProgress->height()) / 2);
}

// Passes a wheel event on to the preview widget, provided a preview exists, the panel is enabled
// and a report tab is current. Otherwise the event is dropped here.
void TReportPanel::ForwardWheel(const QWheelEvent& AEvent) {
    if (!FPreviewHandle || !pnlReport->isEnabled() || updating())
        return;
    const int tab = fWindow->sptbxtbstBudgetPage->currentIndex();
    // The second entry of the tab's data list is its group. value(1) on a shorter list gives an
    // invalid variant and so 0, which fails the range test below.
    const int group = fWindow->sptbxtbstBudgetPage->tabData(tab).toList().value(1).toInt();
    // Both ends count as inside: 320 and 330 pass, 319 and 331 do not.
    if (tab < 0 || group < 320 || group > 330)
        return;
    // The handle is only compared, never followed, until it is found among the panel's widgets.
    QWidget* target = nullptr;
    for (QWidget* c : pnlReport->findChildren<QWidget*>())
        if (reinterpret_cast<report::TWindowHandle>(c) == FPreviewHandle)
            target = c;
    // A handle whose widget is no longer under the panel matches nothing, and the event goes
    // nowhere.
    if (!target)
        return;
    // Only the local position is recomputed for the target; the global position and the rest are
    // copied. sendEvent delivers before it returns, so the copy can live on the stack.
    QWheelEvent copy(target->mapFromGlobal(AEvent.globalPosition()), AEvent.globalPosition(), AEvent.pixelDelta(),
                     AEvent.angleDelta(), AEvent.buttons(), AEvent.modifiers(), AEvent.phase(), AEvent.inverted(),
                     AEvent.source(), AEvent.pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
}

void TReportPanel::PageShown(bool AReportPage) {
    // Showing the dock makes its list on the first visit, through the dock's setVisible.
    tbxdckblpnlReportList->setVisible(AReportPage);
    if (AReportPage)
        placePreview();
}

documents::TProjectFile* TReportPanel::file() const { return fWindow->ProFile(); }
// Null without an open file, so callers test the result before using it.
TReportList* TReportPanel::reports() const { return file() ? file()->ReportList.get() : nullptr; }
model::TStructNode* TReportPanel::node() const { return fWindow->SelectedStructNode(); }
bool TReportPanel::updating() const { return fWindow->updating; }
void TReportPanel::setModified() { fWindow->SetModified(true); }

// Gathers the facts about file, joint project and sign-in, and leaves the decision to the free
// function of the same name. Without a file nothing can be edited.
bool TReportPanel::CanEditReports() const {
    documents::TProjectFile* f = file();
    if (!f)
        return false;
    model::TStructNode* root = f->StructRoot();
    model::TJointClass* joint = root ? root->GetJointClass() : nullptr;
    const bool signedIn = app::UserClass() && app::UserClass()->IsJointLoggedIn();
    // The signed-in user's work groups of the session, each with its kind.
    QList<QPair<QString, int>> groups;
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        groups.append({g.ID, g.Kind});
    // The group check needs the joint project's key, so it is skipped, and the result is false,
    // when the root has no joint class.
    const bool restricted = joint && WorkGroupRestricted(joint->ProjectKey, groups);
    // The namespace is spelled out because the member function hides the free one; unqualified,
    // the call would look for a member with four arguments.
    return project_window::CanEditReports(f->Version->IsCloudProject, joint != nullptr, signedIn, restricted);
}

// ---- list -------------------------------------------------------------------------------------

void TReportPanel::FillReportList(model::TStructNode* ANode) {
    // The request is noted first, even for a null node, so that makeList can repeat it.
    fListFilled = true;
    fListNode = ANode;
    if (!lstReportList) {
        fillHidden(ANode);
        return;
    }
    TReportList* list = reports();
    // Covers the clearing and refilling of the box, so its index signal neither stores a selection
    // nor fills the list halfway through.
    fFilling = true;
    tbxcmbxtmReportClass->clear();
    lstReportList->clear();
    if (!ANode || !list) {
        fFilling = false;
        return;
    }
    QStringList groups;
    model::TStructNode* owner = ANode;
    GetReportGroups(list, int(ANode->Attrib), groups, owner);
    tbxcmbxtmReportClass->addItems(groups);
    int index = list->GetSelectedReport(int(ANode->Attrib));
    // A stored index can outlast its class. With three classes, a stored 5 falls back to 0, the
    // first class.
    if (index < 0 || index >= groups.size())
        index = 0;
    // Without classes the box shows no selection, and the fill below then gets an empty class
    // name.
    tbxcmbxtmReportClass->setCurrentIndex(groups.isEmpty() ? -1 : index);
    lstReportList->setProperty("classIndex", index);
    // The kind comes from owner, not from ANode, and is read after GetReportGroups has had the
    // chance to set it. Later fills take it from this property.
    lstReportList->setProperty("kind", int(owner->Attrib));
    // Lowered before the fills below, which raise and lower the flag themselves. It is no counter:
    // an inner fill leaves it false, so code that still needs it must raise it again.
    fFilling = false;
    if (actRep_Edit && actRep_Edit->isChecked())
        FillReportListAll();
    else
        FillReportListByClass(tbxcmbxtmReportClass->currentText());
}

// Relies on the "kind" property set by FillReportList; before that the property is unset and reads
// as 0.
void TReportPanel::FillReportListByClass(const QString& AClass) {
    makeList();
    fFilling = true;
    reports::FillReportGroup(reports(), lstReportList, lstReportList->property("kind").toInt(), AClass);
    fFilling = false;
}

// Shows all classes of the current kind. The headings are decorated while fFilling is still up,
// since the font, colour and text changes would otherwise reach lstReportListEdited.
void TReportPanel::FillReportListAll() {
    makeList();
    fFilling = true;
    reports::FillReportList(reports(), lstReportList, lstReportList->property("kind").toInt(), true);
    decorateHeadings();
    fFilling = false;
}

void TReportPanel::decorateHeadings() {
    const bool edit = actRep_Edit && actRep_Edit->isChecked();
    // The iterator also visits nested rows, so headings are found whether the list is flat or a
    // tree.
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it) {
        TReportItem* item = ReportOfRow(*it);
        if (!item || !item->Name.startsWith(u'*'))
            continue;
        // A class heading: bold, on the theme's heading colours, without a check box, its
        // name without the "*" outside the edit mode.
        QFont bold = (*it)->font(rcName);
        bold.setBold(true);
        const QColor back = themeColor(27), fore = themeColor(28);
        for (int c = 0; c < rcCount; ++c) {
            (*it)->setFont(c, bold);
            // An invalid theme colour is skipped, so the row keeps the colour its style gives it.
            if (back.isValid())
                (*it)->setBackground(c, back);
            if (fore.isValid())
                (*it)->setForeground(c, fore);
        }
        (*it)->setFlags((*it)->flags() & ~Qt::ItemIsUserCheckable);
        (*it)->setData(rcChecked, Qt::CheckStateRole, QVariant());
        // Changes the cell only: "*Roads" is shown as "Roads" while item->Name keeps its star, by
        // which headings are recognised.
        if (!edit)
            (*it)->setText(rcName, item->Name.mid(1));
    }
}

// Stands in for the list before it is made, so that FocusedReport and moveAllowed can answer
// without creating widgets. fHidden is emptied first, so each early return means no focused
// report.
void TReportPanel::fillHidden(model::TStructNode* ANode) {
    // The rows FillReportList gives and the row it focuses, without the list.
    fHidden = {};
    TReportList* list = reports();
    if (!ANode || !list)
        return;
    QStringList groups;
    model::TStructNode* owner = ANode;
    GetReportGroups(list, int(ANode->Attrib), groups, owner);
    int index = list->GetSelectedReport(int(ANode->Attrib));
    if (index < 0 || index >= groups.size())
        index = 0;
    // The edit mode lists the whole kind and focuses no row.
    if (actRep_Edit && actRep_Edit->isChecked())
        return;
    const int kind = int(owner->Attrib);
    // Grid states are looked up for kinds from saRoot to saPro, both included; other kinds have no
    // remembered row here.
    if (kind < model::saRoot || kind > model::saPro)
        return;
    const documents::TReportGridState* state = list->GetGridState(kind);
    if (!state)
        return;
    const QList<TReportItem*> rows = reports::ReportsOfGroup(list, kind, groups.value(index));
    // The remembered row may lie beyond a list that has become shorter, or be -1 when none was
    // recorded.
    if (state->FocusedRow < 0 || state->FocusedRow >= rows.size())
        return;
    // Item points into the report list and is not owned. With four rows, row 0 has only a row
    // below, row 3 only one above, and rows 1 and 2 have both.
    fHidden.Item = rows.at(state->FocusedRow);
    fHidden.Above = state->FocusedRow > 0;
    fHidden.Below = state->FocusedRow < rows.size() - 1;
}

// Does not make the list. A caller that goes on to use the current row calls List(), which repeats
// the fill.
TReportItem* TReportPanel::FocusedReport() const {
    return lstReportList ? ReportOfRow(lstReportList->currentItem()) : fHidden.Item;
}

// A move needs room in two places: in the whole report list, which spans all classes, and among
// the rows shown. A negative direction means up.
bool TReportPanel::moveAllowed(int ADirection) const {
    TReportItem* r = FocusedReport();
    if (!r || !reports())
        return false;
    const int index = reports()->IndexOf(r);
    const bool neighbour = !lstReportList ? (ADirection < 0 ? fHidden.Above : fHidden.Below)
                           : ADirection < 0 ? lstReportList->itemAbove(lstReportList->currentItem()) != nullptr
                                            : lstReportList->itemBelow(lstReportList->currentItem()) != nullptr;
    if (ADirection < 0)
        return index > 0 && neighbour;
    // In a list of ten items, index 9 cannot go down, whatever the display shows.
    return index < reports()->GetItemCount() - 1 && neighbour;
}

// Compares items, not rows, so it finds a report again after the rows have been rebuilt. If no row
// holds it, the current row stays.
void TReportPanel::FocusReport(const TReportItem* AItem) {
    for (QTreeWidgetItemIterator it(List()); *it; ++it)
        if (ReportOfRow(*it) == AItem) {
            List()->setCurrentItem(*it);
            List()->scrollToItem(*it);
            return;
        }
}

// Records the focused row and scroll position for the selected node when the current row changes.
// It does not mark the project modified. During a fill it must stay out, or the passing positions
// would replace the remembered ones.
void TReportPanel::rememberView() {
    TReportList* list = reports();
    model::TStructNode* n = node();
    QTreeWidgetItem* row = List()->currentItem();
    if (fFilling || updating() || !list || !n || !ReportOfRow(row))
        return;
    if (documents::TReportGridState* state = list->GetGridState(int(n->Attrib))) {
        // A nested row is no top level item and gives -1, which fillHidden takes as no focus.
        state->FocusedRow = List()->indexOfTopLevelItem(row);
        state->TopRow = List()->indexOfTopLevelItem(List()->itemAt(0, 0));
        state->HorzScroll = List()->horizontalScrollBar()->value();
        state->VertScroll = List()->verticalScrollBar()->value();
    }
}

void TReportPanel::lstReportListEdited(QTreeWidgetItem* ARow, int AColumn) {
    TReportItem* item = ReportOfRow(ARow);
    if (fFilling || updating() || !item)
        return;
    if (AColumn == rcChecked) {
        // Picking a report for batch printing is no change of the document.
        item->Checked = ARow->checkState(rcChecked) == Qt::Checked;
        return;
    }
    // Indexed by column, so the entries must keep the order of the rc constants. The check column
    // has no text field and holds null.
    QString* fields[] = {nullptr, &item->Name, &item->SpecialMark, &item->XParam, &item->YParam, &item->ZParam};
    // Must come before the table is indexed: it keeps out the null entry and columns past the end.
    if (AColumn <= rcChecked || AColumn >= rcCount)
        return;
    const QString text = ARow->text(AColumn);
    const bool editable = CanEditReports() && (AColumn != rcName || (actRep_Edit && actRep_Edit->isChecked()));
    // A change that is not permitted, or that differs in letter case alone, is undone: "abc"
    // retyped as "ABC" goes back to "abc".
    if (!editable || text.compare(*fields[AColumn], Qt::CaseInsensitive) == 0) {
        // setText fires itemChanged again; the flag stops this handler from calling itself.
        fFilling = true;
        ARow->setText(AColumn, *fields[AColumn]);
        fFilling = false;
        return;
    }
    *fields[AColumn] = text;
    setModified();
}

// ---- list editing -----------------------------------------------------------------------------

int TReportPanel::insertionIndex() const {
    // Finds where a new report belongs: behind the last row shown or, when no report is shown,
    // directly behind the heading of the chosen class. The result is -1 when neither exists.
    TReportList* list = reports();
    if (!list)
        return -1;
    // If the last row shows the item at position 7 of the whole list, the new one goes to 8, even
    // when items of other classes follow.
    if (QTreeWidgetItem* row = lastRow(List()))
        if (TReportItem* item = ReportOfRow(row))
            return list->IndexOf(item) + 1;
    // With class "Roads" chosen and "*Roads" at position 4, the result is 5. Letter case is
    // ignored.
    const QString heading = QStringLiteral("*") + ClassBox()->currentText();
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (TReportItem* item = list->GetItems(i); item && item->Name.compare(heading, Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}

// Takes ownership of the item. If there is no list, node or position, the item is destroyed on
// return and the caller gets null; otherwise the list owns it and the result is a plain pointer to
// it.
TReportItem* TReportPanel::placeNew(std::unique_ptr<TReportItem> AItem) {
    TReportList* list = reports();
    model::TStructNode* n = node();
    // Worked out before the new row is added, because insertionIndex reads the last row.
    const int index = insertionIndex();
    if (!list || !n || index < 0)
        return nullptr;
    AItem->Level = n->Attrib;
    // A position equal to the item count lies past the last item, so the item is appended and not
    // inserted.
    TReportItem* item = index >= list->GetItemCount() ? list->AddReportItem(std::move(AItem))
                                                      : list->InsertReportItem(index, std::move(AItem));
    auto* row = new QTreeWidgetItem;
    fFilling = true;
    FillReportItemRow(row, item);
    List()->addTopLevelItem(row);
    fFilling = false;
    // Done after fFilling is lowered, so rememberView records the new row as the focused one.
    List()->setCurrentItem(row);
    setModified();
    return item;
}

void TReportPanel::actRep_AddExecute() { placeNew(std::make_unique<TReportItem>()); }

void TReportPanel::actRep_InsertExecute() {
    TReportList* list = reports();
    TReportItem* focused = FocusedReport();
    QTreeWidgetItem* at = List()->currentItem();
    if (!list || !focused || !node())
        return;
    // The new report takes the focused one's position and pushes it down; the row is placed before
    // the current row under the same parent to match.
    TReportItem* item = list->InsertItem(list->IndexOf(focused));
    item->Level = node()->Attrib;
    auto* row = new QTreeWidgetItem;
    fFilling = true;
    FillReportItemRow(row, item);
    if (QTreeWidgetItem* parent = at->parent())
        parent->insertChild(parent->indexOfChild(at), row);
    else
        List()->insertTopLevelItem(List()->indexOfTopLevelItem(at), row);
    fFilling = false;
    List()->setCurrentItem(row);
    setModified();
}

// Loads the chosen files one by one. The first that cannot be opened, read or placed ends the run,
// and reports already added stay in the list.
void TReportPanel::actRep_OpenExecute() {
    for (const QString& path : askOpenFiles(reportFilter(QStringLiteral("bb4")), true)) {
        QFile in(path);
        auto item = std::make_unique<TReportItem>();
        if (!in.open(QIODevice::ReadOnly)) {
            logAndShowError(QStringLiteral("无法读取报表文件“%1”：%2").arg(QDir::toNativeSeparators(path), in.errorString()));
            return;
        }
        bool ok = false;
        try {
            ok = item->LoadfromStream(&in);
        } catch (const model::TBudgetException& e) {
            app::ShowWarning(e.Message() + QStringLiteral("\n") + QDir::toNativeSeparators(path));
            return;
        }
        if (!ok) {
            logAndShowError(QStringLiteral("报表格式出错，无法打开。\n%1：文件已损坏或过大。").arg(QDir::toNativeSeparators(path)));
            return;
        }
        // After the move the list or placeNew holds the item, so it must not be used here again.
        if (!placeNew(std::move(item)))
            return;
    }
}

// Adds a copy of the focused report under a name asked from the user. Cancelling adds nothing; an
// empty name keeps the original's.
void TReportPanel::actRep_TemplateAddExecute() {
    TReportItem* focused = FocusedReport();
    if (!focused)
        return;
    QString name = focused->Name;
    if (!app::ShowInputQuery(QStringLiteral("请输入报表名称"), QStringLiteral("名称：    "), name))
        return;
    auto item = std::make_unique<TReportItem>();
    // Assign comes before the name is set, since it would overwrite it. placeNew then sets the
    // level to that of the selected node.
    item->Assign(*focused);
    if (!name.isEmpty())
        item->Name = name;
    placeNew(std::move(item));
}

void TReportPanel::actRep_DelExecute() {
    TReportList* list = reports();
    TReportItem* focused = FocusedReport();
    if (!list || !focused)
        return;
    const int index = list->IndexOf(focused);
    if (index < 0 || index >= list->GetItemCount()) {
        const QString text = QStringLiteral("无法删除当前报表。(%1)").arg(index);
        app::WriteDebugLog(text);
        app::ShowWarning(text);
        return;
    }
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("确定删除报表?")))
        return;
    // Both pointers are dropped before the item is destroyed, or they would refer to freed memory.
    if (FCurrentReport == focused)
        FCurrentReport = nullptr;
    if (FPreparedReport == focused)
        FPreparedReport = nullptr;
    // The row goes before its item, so that no signal from the tree meets a row whose report is
    // already gone. Deleting a QTreeWidgetItem also takes it out of its tree.
    delete List()->currentItem();
    list->DeleteItem(index);
    setModified();
}

void TReportPanel::actRep_MoveExecute(int ADirection) {
    TReportList* list = reports();
    QTreeWidgetItem* row = List()->currentItem();
    TReportItem* item = ReportOfRow(row);
    if (!list || !item)
        return;
    // The neighbour is the next row as displayed, which can be on another level. Its report gives
    // the target position in the list.
    QTreeWidgetItem* other = ADirection < 0 ? List()->itemAbove(row) : List()->itemBelow(row);
    TReportItem* target = ReportOfRow(other);
    if (!target)
        return;
    list->Move(list->IndexOf(item), list->IndexOf(target));
    fFilling = true;
    QTreeWidgetItem* parent = row->parent();
    const int at = parent ? parent->indexOfChild(row) : List()->indexOfTopLevelItem(row);
    const int count = parent ? parent->childCount() : List()->topLevelItemCount();
    // The row stays under its own parent. Moving B down in A, B, C gives 2: after B is taken out,
    // A and C remain, and inserting at 2 yields A, C, B. At either end the clamp keeps the index
    // in range.
    const int to = std::clamp(at + ADirection, 0, count - 1);
    QTreeWidgetItem* taken = parent ? parent->takeChild(at) : List()->takeTopLevelItem(at);
    if (parent)
        parent->insertChild(to, taken);
    else
        List()->insertTopLevelItem(to, taken);
    // Taking the row out makes Qt pick another current row; the flag keeps that one from being
    // remembered. It is lowered before the moved row is made current again.
    fFilling = false;
    List()->setCurrentItem(taken);
    setModified();
}

void TReportPanel::actRep_SavetoExecute() {
    TReportItem* focused = FocusedReport();
    if (!focused)
        return;
    const QString path = askSaveFile(QStringLiteral("bb4"), reportFilter(QStringLiteral("bb4")), focused->Name);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The report is written to memory first. If that fails, writeFile is not reached and an
    // existing file at the path is left alone.
    if (!focused->SavetoStream(&buffer) || !writeFile(path, bytes))
        app::ShowWarning(QStringLiteral("另存出现异常错误。"));
}

void TReportPanel::actReport_savetoVerstionExecute() {
    if (!FReportIntf) {
        app::ShowWarning(QStringLiteral("无报表组件。"));
        return;
    }
    TReportItem* focused = FocusedReport();
    documents::TProjectFile* f = file();
    if (!focused || !f)
        return;
    // Starts at the current file version and is passed to the dialog to be changed; cancelling
    // there ends the action before a path is asked for.
    int version = model::CurrentFileVersion;
    const documents::TVersion fresh;
    // The empty version object takes the place of the file's own when the file has none.
    if (!tools::editing::ShowSavetoFileByVersionDlg(f->Version ? *f->Version : fresh, version))
        return;
    const QString path = askSaveFile(QStringLiteral("bb4"), reportFilter(QStringLiteral("bb4")), focused->Name);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!focused->SavetoStreamVer(&buffer, version) || !writeFile(path, bytes))
        app::ShowWarning(QStringLiteral("另存出现异常错误。"));
}

void TReportPanel::actRep_SavefaExecute() {
    TReportList* list = reports();
    if (!list)
        return;
    const QString path = askSaveFile(QStringLiteral("bb4s"), QStringLiteral("报表文件(*.bb4s)|*.bb4s"),
                                     QStringLiteral("报表方案"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writes the whole report list, with all kinds and classes, and not just the rows shown.
    if (!list->SaveToStream(&buffer, model::CurrentFileVersion) || !writeFile(path, bytes))
        app::ShowWarning(QStringLiteral("另存出现异常错误。"));
}

void TReportPanel::actRep_OpenfaExecute() {
    TReportList* list = reports();
    if (!list || !node())
        return;
    const QStringList files = askOpenFiles(QStringLiteral("报表文件(*.bb4s)|*.bb4s"), false);
    if (files.isEmpty())
        return;
    QFile in(files.first());
    const QString shown = QDir::toNativeSeparators(files.first());
    if (!in.open(QIODevice::ReadOnly)) {
        logAndShowError(QStringLiteral("无法读取报表文件“%1”：%2").arg(shown, in.errorString()));
        return;
    }
    // Read aside first: a scheme that does not load leaves the project's list as it was.
    TReportList loaded;
    try {
        if (!loaded.LoadfromStream(&in)) {
            logAndShowError(QStringLiteral("报表格式出错，无法打开。\n%1：文件已损坏。").arg(shown));
            return;
        }
    } catch (const model::TBudgetException& e) {
        app::ShowWarning(e.Message() + QStringLiteral("\n") + shown);
        return;
    }
    // Assign replaces the list's contents, so pointers to its old reports are cleared before it
    // runs.
    FCurrentReport = FPreparedReport = nullptr;
    list->Assign(loaded);
    // Rebuilds the class box and sets the "kind" property, which the tree fill below reads; the
    // rows it makes are then replaced.
    FillReportList(node());
    // The whole kind as a tree under its headings.
    fFilling = true;
    reports::FillReportList(list, List(), List()->property("kind").toInt(), false);
    decorateHeadings();
    fFilling = false;
    setModified();
}

void TReportPanel::actRep_ReNameExecute() {
    TReportItem* focused = FocusedReport();
    if (!focused)
        return;
    QString name = focused->Name;
    if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("名称"), name) || name.isEmpty())
        return;
    // The name is set directly, so this also works outside the edit mode, where the name cell
    // cannot be typed in.
    focused->Name = name;
    fFilling = true;
    // Refreshes the row from the item; without the flag each changed cell would come back as an
    // edit.
    FillReportItemRow(List()->currentItem(), focused);
    fFilling = false;
    setModified();
}

void TReportPanel::actRep_EditExecute() {
    // The rows are rebuilt below but the reports stay in the list, so the item pointer is kept and
    // not the row.
    TReportItem* remembered = FocusedReport();
    ClassBox()->setEnabled(!actRep_Edit->isChecked());
    // The checked state is already the new one here: checked shows all classes for editing,
    // unchecked returns to the class in the box.
    if (actRep_Edit->isChecked())
        FillReportListAll();
    else
        FillReportListByClass(ClassBox()->currentText());
    FocusReport(remembered);
}

}  // namespace qv::project_window

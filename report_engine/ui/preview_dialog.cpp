/*
 * Shows a prepared report in a window with zoom, page, print and save commands. The base class
 * builds the toolbar and the preview and holds the checks shared by both windows; the derived
 * constructors choose which zoom button starts pressed and supply their own save command. One
 * window saves through a menu of export filters, the other asks for a file name and lets
 * SavePreparedAs pick the writer from its extension. Printing and saving first pass allowed(), and
 * errors of the direct file writers end in a warning box.
 */
#include "report_engine/ui/preview_dialog.h"

#include "platform/report/excel/excel_export.h"

#include "platform/report/prepared_file.h"
#include "platform/report/preview_widget.h"
#include "platform/report/writers.h"
#include "report_engine/ui/library_dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::report {

using qv::rpt::TExportKind;
using qv::rpt::TPreviewWidget;

TPreviewDialogBase::TPreviewDialogBase(std::shared_ptr<const qv::rpt::TPreparedReport> report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setWindowTitle(QStringLiteral("打印预览"));
    // The parentheses matter: the wanted hints are added first and the minimize and help buttons
    // are then masked out of the whole result.
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QToolBar(this);
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar_);
    preview_ = new TPreviewWidget(this);
    preview_->SetReport(report_);
    layout->addWidget(preview_, 1);
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    setWindowState(Qt::WindowMaximized);
    resize(1000, 760);
}

// Finds only buttons added through addButton or addZoomButton, by their exact text or tool tip,
// and the first match wins. The texts are thus also lookup keys: renaming "另存为" or "100%" on the
// toolbar means changing the lookups too. A text that is not found gives null, which the callers
// check.
QToolButton* TPreviewDialogBase::Button(const QString& text) const {
    for (QAction* a : actions_)
        if (a->text() == text || a->toolTip() == text) return qobject_cast<QToolButton*>(bar_->widgetForAction(a));
    return nullptr;
}

void TPreviewDialogBase::addZoomButton(const QString& hint, std::function<void()> fn, bool down) {
    QAction* a = bar_->addAction(hint);
    a->setToolTip(hint);
    a->setCheckable(true);
    // setChecked() does not emit triggered, so this only draws the button as pressed and does not
    // run fn. The exclusive group releases the other zoom buttons.
    a->setChecked(down);
    zoomGroup_->addAction(a);
    connect(a, &QAction::triggered, this, fn);
    actions_.push_back(a);
}

void TPreviewDialogBase::addButton(const QString& text, std::function<void()> fn) {
    QAction* a = bar_->addAction(text);
    a->setIconText(text);  // tool buttons would drop a trailing "..."
    connect(a, &QAction::triggered, this, fn);
    actions_.push_back(a);
}

// The argument is the zoom mode whose button starts pressed; the preview's own zoom is not changed
// here.
void TPreviewDialogBase::addZoomButtons(int pressed) {
    // "100%" stands for a fixed zoom; the other two for their zoom modes.
    addZoomButton(QStringLiteral("100%"), [this] { preview_->SetZoom(1.0); }, pressed == TPreviewWidget::zmFactor);
    addZoomButton(QStringLiteral("全页"), [this] { preview_->SetZoomMode(TPreviewWidget::zmWholePage); },
                  pressed == TPreviewWidget::zmWholePage);
    addZoomButton(QStringLiteral("等宽"), [this] { preview_->SetZoomMode(TPreviewWidget::zmPageWidth); },
                  pressed == TPreviewWidget::zmPageWidth);
}

// The save action is passed in because the two windows save differently, while the rest of the bar
// is the same. The close button ends the dialog as accepted, whereas Escape goes the usual way of
// a dialog and rejects it.
void TPreviewDialogBase::addPageAndCommandButtons(std::function<void()> save) {
    bar_->addSeparator();
    addButton(QStringLiteral("第一页"), [this] { preview_->First(); });
    addButton(QStringLiteral("上一页"), [this] { preview_->Prior(); });
    addButton(QStringLiteral("下一页"), [this] { preview_->Next(); });
    addButton(QStringLiteral("最后一页"), [this] { preview_->Last(); });
    bar_->addSeparator();
    addButton(QStringLiteral("打印..."), [this] { PrintCommand(); });
    addButton(QStringLiteral("另存为"), std::move(save));
    addButton(QStringLiteral("关闭"), [this] { accept(); });
}

// Shows the refusal itself, so a caller only has to return on false.
bool TPreviewDialogBase::allowed(const QString& refusal) {
    if (Allow) return true;
    LibraryMessage(this, QMessageBox::Warning, QStringLiteral("提示"), refusal);
    return false;
}

void TPreviewDialogBase::PrintCommand() {
    if (!allowed(QStringLiteral("请计算检查后再进行打印。"))) return;
    // Without a handler the command does nothing; the printing itself is left to whoever opened
    // the window.
    if (OnPrint) OnPrint();
}

// ---- second path ------------------------------------------------------------------------------
TPriview4Dlg::TPriview4Dlg(std::shared_ptr<const qv::rpt::TPreparedReport> report,
                           const qv::rpt::TExportFilters& filters, QWidget* parent)
    : TPreviewDialogBase(std::move(report), parent), filters_(filters) {
    // The menus below belong to this window alone: one drops from the save button, the other is
    // the preview's context menu.
    addZoomButtons(TPreviewWidget::zmFactor);
    addPageAndCommandButtons([this] { SaveCommand(); });
    saveMenu_ = new QMenu(this);
    saveMenu_->addAction(QStringLiteral("另存Excel(推荐使用Office2003以上)"), this,
                         [this] { exportKind(TExportKind::XmlSpreadsheet); });
    saveMenu_->addAction(QStringLiteral("另存为Excel"), this, [this] { exportKind(TExportKind::Xls); });
    saveMenu_->addAction(QStringLiteral("另存为PDF"), this, [this] { exportKind(TExportKind::Pdf); });
    saveMenu_->addAction(QStringLiteral("另存为HTML..."), this, [this] { exportKind(TExportKind::Html); });
    saveMenu_->addAction(QStringLiteral("Tesmor格式(*.nrrf)"), this, [this] { SavePrepared(); });
    // With this policy Qt builds the context menu from the actions added to the preview, in the
    // order they were added: the percentages first, then page width and whole page.
    preview_->setContextMenuPolicy(Qt::ActionsContextMenu);
    struct { const char* text; double factor; } zooms[] = {{"200%", 2}, {"175%", 1.75}, {"150%", 1.5}, {"100%", 1},
                                                           {"75%", 0.75}, {"50%", 0.5}, {"25%", 0.25}};
    for (const auto& z : zooms) {
        auto* a = new QAction(QString::fromLatin1(z.text), preview_);
        // The factor is copied so that the lambda holds a number of its own; the table and the
        // loop variable are gone by the time an item is clicked.
        const double f = z.factor;
        connect(a, &QAction::triggered, this, [this, f] { preview_->SetZoom(f); });
        preview_->addAction(a);
    }
    auto* width = new QAction(QStringLiteral("等宽"), preview_);
    connect(width, &QAction::triggered, this, [this] { preview_->SetZoomMode(TPreviewWidget::zmPageWidth); });
    auto* whole = new QAction(QStringLiteral("全页"), preview_);
    connect(whole, &QAction::triggered, this, [this] { preview_->SetZoomMode(TPreviewWidget::zmWholePage); });
    preview_->addAction(width);
    preview_->addAction(whole);
}

void TPriview4Dlg::SaveCommand() {
    if (!allowed(QStringLiteral("请计算检查后再另存为。"))) return;
    QToolButton* b = Button(QStringLiteral("另存为"));
    // The menu opens at the lower left corner of the save button: for a button 24 pixels high that
    // is the point (0,24) inside it. If the button is not found, the window's own corner is used.
    // popup() returns at once, and the export runs later from the chosen item.
    const QPoint at = b ? b->mapToGlobal(QPoint(0, b->height())) : mapToGlobal(QPoint(0, 0));
    saveMenu_->popup(at);
}

void TPriview4Dlg::exportKind(TExportKind kind) {
    // A kind with no registered filter is passed over without a message.
    if (const qv::rpt::TExportFilter* f = filters_.Find(kind)) f->Run(*report_, this);
}

void TPriview4Dlg::SavePrepared() {
    QString name = LibraryFileName(this, QStringLiteral("另存为"), QStringLiteral(" (*.nrfr)"), true);
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // The extension is forced whatever was typed: "report" and "report.pdf" both become
    // "report.nrfr". completeBaseName() cuts at the last dot only, so "a.b.nrfr" keeps its name.
    name = info.dir().filePath(info.completeBaseName() + QStringLiteral(".nrfr"));
    QString error;
    if (!qv::rpt::SavePreparedFile(*report_, name, &error))
        LibraryMessage(this, QMessageBox::Warning, QStringLiteral("提示"), error);
}

// ---- first path ------------------------------------------------------------------------------
TPriviewDlg::TPriviewDlg(std::shared_ptr<const qv::rpt::TPreparedReport> report, QWidget* parent)
    : TPreviewDialogBase(std::move(report), parent) {
    // This pressed state lasts only until the window is first shown, when event() switches to
    // "100%".
    addZoomButtons(TPreviewWidget::zmPageWidth);
    addPageAndCommandButtons([this] { SaveCommand(); });
}

bool TPriviewDlg::event(QEvent* e) {
    // Every activation presses "100%" and zooms to 100 %.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        // Checking the action does not trigger it, so the zoom has to be set separately below. A
        // zoom picked by hand therefore lasts until the window is next activated, for example
        // after a message box over it has closed.
        if (QToolButton* b = Button(QStringLiteral("100%"))) b->defaultAction()->setChecked(true);
        preview_->SetZoom(1.0);
    }
    if (e->type() == QEvent::KeyPress) {
        // Key presses go to the preview's own key handling.
        auto* k = static_cast<QKeyEvent*>(e);
        // Escape is left to QDialog, which closes the window. Other keys are copied to the preview
        // and reported as handled, so the dialog's own keys, such as Enter for a default button,
        // do not act here. sendEvent() delivers at once, so a copy on the stack is enough.
        if (k->key() != Qt::Key_Escape) {
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(preview_, &copy);
            return true;
        }
    }
    return TPreviewDialogBase::event(e);
}

void TPriviewDlg::changeEvent(QEvent* e) { TPreviewDialogBase::changeEvent(e); }

void TPriviewDlg::SaveCommand() {
    if (!allowed(QStringLiteral("请计算检查后再另存为。"))) return;
    const QString name = LibraryFileName(
        this, QStringLiteral("另存为"),
        QStringLiteral("PDF 文件 (*.pdf);;HTML 文件 (*.html *.htm);;PNG 图片 (*.png);;JPEG 图片 (*.jpg *.jpeg);;"
                       "BMP 图片 (*.bmp);; (*.nrfr);;导出Excel文件 (*.xls)"),
        true);
    // An empty name means the file dialog was cancelled or could not be shown; nothing is written
    // and no message appears.
    if (name.isEmpty()) return;
    QString error;
    if (!SavePreparedAs(*report_, name, &error))
        LibraryMessage(this, QMessageBox::Warning, QStringLiteral("提示"), error);
}

bool SavePreparedAs(const qv::rpt::TPreparedReport& report, const QString& fileName, QString* error) {
    // The choice rests on the extension alone, not on the filter picked in the file dialog. Case
    // does not matter, so "Report.PDF" is written as PDF.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"pdf") return qv::rpt::WritePdfFile(report, fileName, {report.Title}, error);
    if (ext == u"html" || ext == u"htm") return qv::rpt::WriteHtml(report, fileName, error);
    if (ext == u"nrfr") return qv::rpt::SavePreparedFile(report, fileName, error);
    if (ext == u"xls") return qv::rpt::ExportFreeReportSpreadsheetML(report, fileName, {}, {}, error);
    // Everything not matched above ends here, which is how png, jpg and bmp are handled. A name
    // with no extension or an unknown one comes this way too, so a new format needs its own test
    // before this line.
    return qv::rpt::WritePageImages(report, fileName, 150, error);
}

}  // namespace qv::report

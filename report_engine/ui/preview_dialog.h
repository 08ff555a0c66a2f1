#pragma once
// The modal preview windows "打印预览": TPriview4Dlg for reports of the second path and
// TPriviewDlg for the first. Both frame the page engine's preview with page, zoom, print,
// save and close commands; printing and saving are refused unless the caller allows them.

#include "platform/report/export_filters.h"
#include "platform/report/prepared.h"

#include <QDialog>
#include <functional>
#include <memory>

class QMenu;
class QToolButton;
class QToolBar;
class QActionGroup;
class QAction;

namespace qv::rpt {
class TPreviewWidget;
}

namespace qv::report {

class TPreviewDialogBase : public QDialog {
    Q_OBJECT
public:
    TPreviewDialogBase(std::shared_ptr<const qv::rpt::TPreparedReport> report, QWidget* parent);
    bool Allow = true;            // printing and saving allowed
    // Prints the shown pages (the report object supplies it: print dialog and printer).
    std::function<void()> OnPrint;
    qv::rpt::TPreviewWidget* Preview() const { return preview_; }
    QToolButton* Button(const QString& text) const;
    void PrintCommand();

protected:
    void addZoomButton(const QString& hint, std::function<void()> fn, bool down);
    void addButton(const QString& text, std::function<void()> fn);
    // The three zoom buttons, the one of the given zoom mode pressed.
    void addZoomButtons(int pressed);
    // The page buttons, then "打印...", "另存为" (running save) and "关闭".
    void addPageAndCommandButtons(std::function<void()> save);
    // True when printing and saving are allowed; otherwise shows the refusal.
    bool allowed(const QString& refusal);
    std::shared_ptr<const qv::rpt::TPreparedReport> report_;
    qv::rpt::TPreviewWidget* preview_ = nullptr;
    QToolBar* bar_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    std::vector<QAction*> actions_;
};

class TPriview4Dlg : public TPreviewDialogBase {
    Q_OBJECT
public:
    TPriview4Dlg(std::shared_ptr<const qv::rpt::TPreparedReport> report, const qv::rpt::TExportFilters& filters,
                 QWidget* parent = nullptr);
    QMenu* SaveMenu() const { return saveMenu_; }
    void SaveCommand();
    // Saves the prepared pages as ".nrfr" under the chosen name, whatever its extension.
    void SavePrepared();

private:
    void exportKind(qv::rpt::TExportKind kind);
    const qv::rpt::TExportFilters& filters_;
    QMenu* saveMenu_ = nullptr;
};

class TPriviewDlg : public TPreviewDialogBase {
    Q_OBJECT
public:
    explicit TPriviewDlg(std::shared_ptr<const qv::rpt::TPreparedReport> report, QWidget* parent = nullptr);
    void SaveCommand();

protected:
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
};

// Writes the pages in the form the file name's extension asks for (pdf, html, png, jpg,
// bmp, nrfr); false with a message when it cannot.
bool SavePreparedAs(const qv::rpt::TPreparedReport& report, const QString& fileName, QString* error);

}  // namespace qv::report

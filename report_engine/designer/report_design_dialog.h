#pragma once
// The report style editor "报表编辑器": one page of the report model at a time on the design
// grid, the page settings, a preview over the current data and the library's error list.
// It edits the model in place; the entries (edit_report_style.h) snapshot the model and
// give it back unless the user confirms.

#include "report_engine/designer/report_field.h"
#include "report_engine/model/zp_report.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace qv::rpt {
struct TPreparedReport;
class TPreviewWidget;
}
namespace qv::cellgrid {
class TdsrCellGrid;
}

namespace qv::report::designer {

struct TDesignInputs {
    TzpReport* Model = nullptr;
    TReportfields Fields;
    bool CentralMargins = false;
    QStringList* LogList = nullptr;
    // Lays the model out over the current data, telling each page it builds; null with the
    // engine's error line.
    std::function<std::shared_ptr<const qv::rpt::TPreparedReport>(QString* error,
                                                                  const std::function<void(int page)>& progress)>
        Preview;
    // "数据设计": the data designer of the report object.
    std::function<void()> DataDesigner;
};

class TReportDesingDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReportDesingDlg(TDesignInputs inputs, QWidget* parent = nullptr);
    ~TReportDesingDlg() override;

    // An action by name (actPage_Add, actGrid_AddColumn ...), its enabled state brought up to date.
    QAction* Action(const QString& name);
    QTabWidget* Tabs() const { return tabs_; }
    QTabBar* PageTabs() const { return pageTabs_; }
    qv::cellgrid::TdsrCellGrid* Grid() const { return grid_; }
    qv::rpt::TPreviewWidget* PreviewWidget() const { return preview_; }
    // "进度...": shown while the preview is built, with the page being built.
    QLabel* ProgressPanel() const { return progress_; }
    QWidget* Control(const QString& name) const;  // settings controls by caption
    QToolButton* BarButton(const QString& text) const;
    QGroupBox* MarginGroup() const { return marginGroup_; }
    TzpReportPage* CurrentPage() const;
    // The model cell last clicked (model column and row); -1, -1 before.
    QPoint CurrentCell() const { return currentCell_; }
    // Selects grid cells as a click and a shift-click would (grid coordinates).
    void SelectGridCells(int col1, int row1, int col2, int row2);

    void StoreBack();          // grid geometry, settings and the second engine's layout
    void LoadPage(int index);  // shows a page on the grid
    void ReloadPage();
    void ShowPreview();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildSettings(QWidget* page);
    void buildDesign(QWidget* page);
    void buildActions();
    QAction* addAction(const char* name, const QString& caption, std::function<void()> run,
                       std::function<bool()> enabled = {});
    void fillSettings();
    void storeSettings();
    void showWaterFont();  // the watermark memo in the watermark's font and colour
    void fillPageTabs();
    void updatePageTab(int index);
    void updateActions();
    void cellEntered(int gridCol, int gridRow);
    void applyToSelection(const std::function<void(const std::vector<TzpReportMemoView*>&)>& change);
    void cellProperty();
    void rowHeight();
    void openStyle();
    void saveStyle();
    // "高级格式设置": the layout designer over the stored layout (or the model's own one).
    void designAdvanced();
    void exportPdf();
    void drawCell(QPainter& p, int col, int row, const QRect& rect, bool selected);
    bool pageShown() const;

    TDesignInputs in_;
    TzpReport& model_;
    QPoint currentCell_{-1, -1};
    bool updating_ = false;
    bool closingByButton_ = false;
    int shownPage_ = -1;
    std::shared_ptr<const qv::rpt::TPreparedReport> prepared_;
    QTabWidget* tabs_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    qv::cellgrid::TdsrCellGrid* grid_ = nullptr;
    qv::rpt::TPreviewWidget* preview_ = nullptr;
    QLabel* progress_ = nullptr;
    QPlainTextEdit* logs_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    QToolBar* topBar_ = nullptr;
    QToolBar* formatBar_ = nullptr;
    QWidget* gridPanel_ = nullptr;
    QToolButton* advancedButton_ = nullptr;
    QGroupBox* marginGroup_ = nullptr;
    QLineEdit* margins_[4] = {};
    QLineEdit* textBox_ = nullptr;
    QLineEdit* ranges_[4] = {};
    QComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QComboBox* places_ = nullptr;
    QLineEdit* formatBox_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<bool()>> enabled_;
    QHash<QString, QWidget*> controls_;
};

}  // namespace qv::report::designer

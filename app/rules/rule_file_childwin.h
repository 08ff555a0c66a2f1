#pragma once
// "政策法规": a document window without a document (kind 6) over the regulations folder: the
// catalogue as a tree, a search over names and keywords, and the chosen document shown (HTML
// in the window, other files in the desktop's viewer).

#include "app/rules/rule_catalogue.h"
#include "app/windows/base_childwin.h"

#include <functional>

class QLineEdit;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::app {

class TRuleFileChildwin : public TBaseChildwin {
    Q_OBJECT
public:
    // Opens a file that is no HTML page; the desktop's viewer unless a test answers.
    using TExternalViewer = std::function<bool(const QString& path)>;
    static TExternalViewer& ExternalViewer();

    explicit TRuleFileChildwin(QWidget* parent = nullptr);

    void InitAfterCreate() override;
    // Enter in the search box.
    void Search();
    // A tree node was chosen: its document is shown when it is one and its file is there.
    void ShowNode(QTreeWidgetItem* node);
    // The file shown last (empty before the first).
    QString ShownFile() const { return FShownFile; }

    QTabWidget* pgcList;
    QTreeWidget* tvFileList;
    QLineEdit* edtSearch;
    QTreeWidget* tvSearch;
    QTextBrowser* wbFile;

private:
    void addEntries(QTreeWidgetItem* parent, const std::vector<TRuleEntry>& entries);

    QString FFolder;
    std::vector<TRuleEntry> FCatalogue;
    QString FShownFile;
};

// The main window's hook: the window, created and initialised.
QWidget* CreateRuleFileWin();

}  // namespace qv::app

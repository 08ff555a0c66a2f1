/*
 * Shows a catalogue of regulations as a tree beside a search page, with a text browser for the
 * chosen document. InitAfterCreate reads index.xml into FCatalogue and addEntries mirrors it as
 * nodes; Search fills the second tree from the same entries. Nodes in both trees carry the raw
 * address of their TRuleEntry, which ShowNode takes back to find the file. FCatalogue must
 * therefore stay unchanged while nodes that point into it can still be chosen.
 */
#include "app/rules/rule_file_childwin.h"

#include "app/system/client_system.h"
#include "app/system/skin_source.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::app {

namespace {

// The one role shared by addEntries, Search and ShowNode for the entry address. It lies above
// Qt::UserRole, so it does not collide with the roles Qt uses for text and icon.
constexpr int kEntryRole = Qt::UserRole + 1;

// Without a skin source, or with an index outside ilMain, the result is an empty icon and the node
// shows its text alone.
QIcon mainImage(int index) {
    TSkinSourceDlg* skin = SkinSource();
    if (!skin || index < 0 || index >= skin->ilMain.Count())
        return {};
    return QIcon(QPixmap::fromImage(skin->ilMain.Image(index)));
}

}  // namespace

// Returns a reference to one static function object, so an assignment through it replaces the
// viewer for all windows of this class.
TRuleFileChildwin::TExternalViewer& TRuleFileChildwin::ExternalViewer() {
    static TExternalViewer viewer = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return viewer;
}

TRuleFileChildwin::TRuleFileChildwin(QWidget* parent) : TBaseChildwin(parent) {
    setObjectName(QStringLiteral("RuleFileChildwin"));
    DocumentKind = 6;
    setWindowTitle(QStringLiteral("政策法规"));
    ShortTitle = QStringLiteral("政策法规");
    auto* split = new QSplitter(Qt::Horizontal, pnlBaseClient);
    ClientLayout()->addWidget(split);
    pgcList = new QTabWidget(split);
    pgcList->setObjectName(QStringLiteral("pgcList"));
    tvFileList = new QTreeWidget(pgcList);
    tvFileList->setObjectName(QStringLiteral("tvFileList"));
    tvFileList->setHeaderHidden(true);
    pgcList->addTab(tvFileList, QStringLiteral("文件"));
    auto* searchPage = new QWidget(pgcList);
    searchPage->setObjectName(QStringLiteral("pnlSearch"));
    auto* v = new QVBoxLayout(searchPage);
    v->addWidget(new QLabel(QStringLiteral("键入要查找的关键字:"), searchPage));
    edtSearch = new QLineEdit(searchPage);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    v->addWidget(edtSearch);
    tvSearch = new QTreeWidget(searchPage);
    tvSearch->setObjectName(QStringLiteral("tvSearch"));
    tvSearch->setHeaderHidden(true);
    v->addWidget(tvSearch, 1);
    pgcList->addTab(searchPage, QStringLiteral("搜索"));
    wbFile = new QTextBrowser(split);
    wbFile->setObjectName(QStringLiteral("wbFile"));
    wbFile->setOpenLinks(false);
    split->setStretchFactor(1, 1);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TRuleFileChildwin::Search);
    // Both trees lead to ShowNode, which receives the new current item. That item is null when a
    // tree loses its current node, for example when it is cleared.
    for (QTreeWidget* tree : {tvFileList, tvSearch})
        connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowNode(item); });
}

void TRuleFileChildwin::InitAfterCreate() {
    TBaseChildwin::InitAfterCreate();
    pnlBaseClient->show();
    const TClientSystem* system = ClientSystem();
    FFolder = system ? system->GetRegulationsDir() : QString();
    FCatalogue = ReadRuleCatalogue(FFolder + QStringLiteral("/index.xml"));
    tvFileList->clear();
    addEntries(nullptr, FCatalogue);
}

void TRuleFileChildwin::addEntries(QTreeWidgetItem* parent, const std::vector<TRuleEntry>& entries) {
    for (const TRuleEntry& e : entries) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvFileList);
        node->setText(0, e.Name);
        // The loop variable is a reference, so this is the address of the element inside the
        // vector and not of a temporary copy.
        node->setData(0, kEntryRole, QVariant::fromValue(static_cast<const void*>(&e)));
        node->setIcon(0, mainImage(e.IsChapter ? 23 : 62));
        if (e.IsChapter)
            addEntries(node, e.Children);
    }
}

void TRuleFileChildwin::Search() {
    // A blank search, or one without a catalogue, leaves the earlier hits standing, since the tree
    // is cleared only after this check.
    const QString text = edtSearch->text().trimmed();
    if (FCatalogue.empty() || text.isEmpty())
        return;
    tvSearch->clear();
    for (const TRuleEntry* hit : SearchRuleCatalogue(FCatalogue, text)) {
        auto* node = new QTreeWidgetItem(tvSearch, {hit->Name});
        node->setData(0, kEntryRole, QVariant::fromValue(static_cast<const void*>(hit)));
        node->setIcon(0, mainImage(16));
    }
}

void TRuleFileChildwin::ShowNode(QTreeWidgetItem* node) {
    if (!node || node->childCount() > 0)
        return;
    const auto* e = static_cast<const TRuleEntry*>(node->data(0, kEntryRole).value<const void*>());
    // A chapter without children passes the childCount test above and is stopped here.
    if (!e || e->IsChapter)
        return;
    const QString file = RuleDocumentFile(FFolder, e->Path);
    if (file.isEmpty())
        return;
    FShownFile = file;
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
        // Relative images and style sheets of the page are looked up in its own folder.
        wbFile->setSearchPaths({QFileInfo(file).absolutePath()});
        wbFile->setSource(QUrl::fromLocalFile(file));
    } else if (ExternalViewer()) {
        ExternalViewer()(file);
    }
}

QWidget* CreateRuleFileWin() {
    auto* w = new TRuleFileChildwin;
    w->InitAfterCreate();
    return w;
}

}  // namespace qv::app

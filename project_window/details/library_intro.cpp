/*
 * Builds the introduction page for a library file or an index entry: chapter notes as plain text
 * or HTML, a norm item as an HTML card. LibraryFileIntro and IndexEntryIntro load the source and
 * return a default page when it cannot be had; NotesPage and RationCardHtml produce the text.
 * Loaded rules and nodes last only for the call, so the page takes its texts as strings and keeps
 * no pointer to them.
 */
#include "project_window/details/library_intro.h"

#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"

#include <QDir>

namespace qv::project_window::details {

namespace {
QString money(double v) { return rtl::FloatToStrFixed(v, 2); }
QString esc(const QString& s) { return s.toHtmlEscaped(); }
}  // namespace

// A first line that is exactly the marker switches to HTML and is left out of the text: the
// marker, a, b gives HTML with the lines a and b. Without it all lines are plain text. Empty notes
// still give a shown page with its caption.
TIntroPage NotesPage(const QString& caption, const QStringList& lines) {
    TIntroPage p;
    p.Shown = true;
    p.Caption = caption;
    if (!lines.isEmpty() && lines.first() == QStringLiteral("{%html%}")) {
        p.Html = true;
        p.Text = lines.mid(1).join(u'\n');
    } else {
        p.Text = lines.join(u'\n');
    }
    return p;
}

QString IntroKindName(int a) {
    static const char* const names[] = {"无",   " ",    "整体", "单位", "专业", "页面", "分部", "清单",
                                        "定额", "材料", "人工", "材料", "机械", "主材", "设备"};
    // The position in the table is the kind's number: 8 gives "定额", 14 gives "设备", while -1 and 15
    // give an empty string. Entries must therefore keep their order.
    return a >= 0 && a < int(std::size(names)) ? QString::fromUtf8(names[a]) : QString();
}

// The code comes from the caller, not from the node. A node without data leaves name, unit and
// prices at their defaults, and one that is no ration node leaves the two texts so.
TRationCard RationCardOf(const QString& code, model::TObjectNode& ration) {
    TRationCard c;
    c.Code = code;
    if (const model::TObjData* d = ration.Data()) {
        c.Name = d->Name;
        c.Units = d->Units;
        c.Price = d->Price;
        c.Rgf = d->Rgf;
        c.Clf = d->Clf;
        c.Jxf = d->Jxf;
    }
    if (auto* r = dynamic_cast<model::TRationNode*>(&ration)) {
        c.JobContent = r->JobContent;
        c.AnNote = r->AnNote;
    }
    for (int i = 0; i < ration.NodeCount(); ++i) {
        model::TObjectNode* child = ration.Nodes(i);
        TRationCardLine l;
        // The line is added even when the child has no data; it then shows just its kind.
        l.Kind = child->Attrib;
        if (const model::TObjData* d = child->Data()) {
            l.Name = d->Name;
            l.Units = d->Units;
            l.Price = d->Price;
            l.Amount = d->Amount;
        }
        c.Lines.push_back(l);
    }
    return c;
}

QString RationCardHtml(const TRationCard& c) {
    QStringList h{QStringLiteral("<html>"), QStringLiteral("<head>"),
                  QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
                  QStringLiteral("</head>"), QStringLiteral("<body>"), QStringLiteral("<table border=\"1\">")};
    auto row = [&](const char* label, const QString& value) {
        // The arg() call with both values fills the places in one pass, so a "%1" inside a value
        // stays plain text. Labels go in as they are, and text values must be escaped by the
        // caller.
        h << QStringLiteral("<tr><td width=\"80\" align=\"center\" valign=\"middle\">%1</td>"
                            "<td><font color=\"blue\">%2</font></td></tr>")
                 .arg(QString::fromUtf8(label), value);
    };
    row("定额编号", esc(c.Code));
    row("定额名称", esc(c.Name));
    row("定额单位", esc(c.Units));
    row("定额基价", money(c.Price));
    row("人 工 费", money(c.Rgf));
    row("材 料 费", money(c.Clf));
    row("机 械 费", money(c.Jxf));
    row("工作内容", esc(c.JobContent));
    row("定额附注", esc(c.AnNote));
    h << QStringLiteral("</table>") << QStringLiteral("<h5>定额分析</h5>") << QStringLiteral("<table border=\"1\">")
      << QStringLiteral("<tr><td>类型</td><td>名称</td><td>单位</td><td>单价(元)</td><td>消耗量</td></tr>");
    for (const TRationCardLine& l : c.Lines)
        h << QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                 .arg(esc(IntroKindName(l.Kind)), esc(l.Name), esc(l.Units), money(l.Price), money(l.Amount));
    h << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return h.join(u'\n');
}

QString LibraryFilePath(const QString& dir, const QString& local) {
    // An absolute name stays as it is; a relative one is the library folder's.
    return QDir::cleanPath(QDir(dir).absoluteFilePath(local));
}

TIntroPage LibraryFileIntro(const QString& dir, const documents::TDataBaseItem& item) {
    if (item.LocalFileName.trimmed().isEmpty())
        return {};
    documents::TFileRule rule;
    try {
        // A load that reports failure and one that throws a budget exception both end in the
        // default page; other exceptions pass on to the caller.
        if (!rule.LoadfromStroageFile(LibraryFilePath(dir, item.LocalFileName), QStringLiteral("r")))
            return {};
    } catch (const model::TBudgetException&) {
        return {};
    }
    return NotesPage(QStringLiteral("章节说明 - ") + item.Name, rule.LibraryRemark.ToStringList());
}

// Sheets and norm items need the database and give the default page without one, or when the node
// found is not of the expected type. The node is owned here and freed on return, after its texts
// have been copied.
TIntroPage IndexEntryIntro(documents::TBudgetDataBase* base, const documents::TDataIndexItem& entry,
                           const documents::TFileRule* rule, bool hasBeforeChar) {
    if ((entry.Attrib == model::saSheet || entry.Attrib == model::saRation) && !base)
        return {};
    documents::TBudgetDataBase& db = *base;
    if (entry.Attrib == model::saSheet) {
        std::unique_ptr<model::TObjectNode> node = db.SearchObjectNode(&entry, hasBeforeChar, rule);
        auto* sheet = dynamic_cast<model::TSheetNode*>(node.get());
        if (!sheet)
            return {};
        return NotesPage(QStringLiteral("章节说明 - ") + sheet->GetTitle(), sheet->PageNote.ToStringList());
    }
    if (entry.Attrib == model::saRation) {
        std::unique_ptr<model::TObjectNode> node;
        // A stored position needs both the owning library and a block name; if either is missing,
        // the entry is found by its code.
        if (entry.Owner && !entry.BlockName.isEmpty()) {
            node = db.SearchObjectNode(&entry, hasBeforeChar, rule);
        } else {
            // No stored position: the first norm item with the code, among the entry's library
            // or, without one, the project's libraries.
            QString bid = entry.Owner ? entry.Owner->Bid : QString();
            if (bid.trimmed().isEmpty() && rule)
                bid = rule->BudgetDataBaseIndstr;
            // The search leaves its hits in the database object, and the first one is read from
            // there at once. Without a hit node stays null and the default page is returned below.
            if (db.SearchObject(entry.Code, documents::TFileTypeSet{model::ftRation}, QString(),
                                QStringLiteral("全部"), bid) &&
                db.GetSearchDataIndexCount() > 0)
                node = db.SearchObjectNode(db.GetSearchDataIndexs(0), hasBeforeChar, rule);
        }
        auto* ration = dynamic_cast<model::TRationNode*>(node.get());
        if (!ration)
            return {};
        TIntroPage p;
        p.Shown = true;
        p.Html = true;
        p.Caption = QStringLiteral("定额的工作内容及附注");
        p.Text = RationCardHtml(RationCardOf(entry.Code, *ration));
        return p;
    }
    // Other kinds of entry get a shown page with this caption and no text, unlike the failures
    // above, which return the default page.
    TIntroPage p;
    p.Shown = true;
    p.Html = true;
    p.Caption = QStringLiteral("无内容");
    return p;
}

}  // namespace qv::project_window::details

#include "libraries/import/guidance_excel_import.h"

#include "platform/rtl/delimited_text.h"

#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/nodes/sheet_node.h"

namespace qv::libraries {

namespace {

constexpr int MaxRangeCodes = 999;

QString warningOf(const QString& entry) {
    return entry + QStringLiteral("格式出错，你可以这样写 1-1～1-20 表示1-1 到1-20的定额");
}

QString cellOf(const TGuidanceRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column] : QString();
}

}  // namespace

QStringList SplitDelimited(const QString& AText) { return rtl::SplitDelimitedText(AText, u','); }

QString CleanRationText(const QString& ACell) {
    QString t = ACell.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x3000));  // a full-width blank
    t.replace(u'、', u',');
    t.replace(u'，', u',');
    t.replace(u'～', u'~');
    t.remove(u'\n');
    t.remove(u'换');
    return t;
}

bool ExpandRationEntry(const QString& AEntry, QStringList& ACodes, QString& AWarning) {
    ACodes.clear();
    const int tilde = AEntry.indexOf(u'~');
    if (tilde < 0) {
        ACodes << AEntry;
        return true;
    }
    QString lastText = AEntry.mid(tilde + 1);
    if (const int dash = lastText.indexOf(u'-'); dash >= 0)
        lastText = lastText.mid(dash + 1);
    const int dash = AEntry.indexOf(u'-');
    bool okFirst = false, okLast = false;
    const int first = dash >= 0 && dash < tilde ? AEntry.mid(dash + 1, tilde - dash - 1).toInt(&okFirst) : 0;
    const int last = lastText.toInt(&okLast);
    if (!okFirst || !okLast || qint64(last) - first + 1 > MaxRangeCodes) {
        AWarning = warningOf(AEntry);
        return false;
    }
    const QString stem = AEntry.left(dash + 1);
    // Counted in 64 bits: a range that ends at the largest integer must end there too.
    for (qint64 n = first; n <= last; ++n)
        ACodes << stem + QString::number(n);
    return true;
}

model::TBillNode* FindBillByCode(model::TObjectNode* ARoot, const QString& ACode) {
    const QString six = ACode.left(6);
    for (int i = 0; i < ARoot->NodeCount(); ++i) {
        auto* page = dynamic_cast<model::TSheetNode*>(ARoot->Nodes(i));
        if (!page || (page->Data()->Code != six && page->GetTitle().left(6) != six))
            continue;
        for (int j = 0; j < page->NodeCount(); ++j)
            if (auto* bill = dynamic_cast<model::TBillNode*>(page->Nodes(j)); bill && bill->Data()->Code == ACode)
                return bill;
    }
    return nullptr;
}

bool ImportGuidanceRows(const std::vector<TGuidanceRow>& ARows, const TGuidanceColumns& AColumns,
                        const QString& AChapterPrefix, model::TObjectNode* ARoot,
                        const TRationLookup& ALookup, QString& AWarning,
                        const std::function<void()>& AProcessEvents) {
    struct TPlan {
        QString billCode, content;
        std::vector<QStringList> entries;  // per entry its codes
    };
    std::vector<TPlan> plan;
    for (const TGuidanceRow& row : ARows) {
        if (row.excluded)
            continue;
        TPlan p;
        p.billCode = cellOf(row, AColumns.billCode).trimmed();
        if (p.billCode.size() == 8)
            p.billCode.prepend(u'0');  // the leading zero the sheet lost
        if (!p.billCode.isEmpty() && p.billCode.left(4) != AChapterPrefix)
            continue;
        p.content = cellOf(row, AColumns.content).trimmed();
        if (p.content.isEmpty())
            continue;
        for (const QString& entry : SplitDelimited(CleanRationText(cellOf(row, AColumns.rations)))) {
            QStringList codes;
            if (!ExpandRationEntry(entry, codes, AWarning))
                return false;
            p.entries.push_back(codes);
        }
        plan.push_back(std::move(p));
    }

    model::TBillNode* current = nullptr;
    for (const TPlan& p : plan) {
        model::TBillNode* bill = current;
        if (!p.billCode.isEmpty()) {
            bill = FindBillByCode(ARoot, p.billCode);
            if (bill)
                bill->ClearZy();
            current = bill;
        }
        if (!bill)
            continue;
        auto heading = std::make_unique<model::TBillZYItemRec>();
        heading->fCode = QStringLiteral("*");
        heading->fName = p.content;
        bill->AddZY(std::move(heading));
        for (const QStringList& codes : p.entries)
            for (const QString& code : codes) {
                auto rec = std::make_unique<model::TBillZYItemRec>();
                if (std::unique_ptr<model::TObjectNode> found = ALookup && !code.isEmpty() ? ALookup(code) : nullptr) {
                    rec->fCode = found->Data()->Code;
                    rec->fName = found->Data()->Name;
                    rec->fUnits = found->Data()->Units;
                    rec->Price = found->Data()->Price;
                } else {
                    rec->fName = code;
                }
                bill->AddZY(std::move(rec));
            }
        if (AProcessEvents)
            AProcessEvents();
    }
    return true;
}

}  // namespace qv::libraries

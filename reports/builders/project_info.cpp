// Kind 13: one project-information page, its rows or the text of a text page.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/structure/file_info.h"
#include "platform/text/rtf_reader.h"

namespace qv::reports {

namespace {
// Turns one page into records: a page of kind 1 gives a single record with its text, other kinds
// give one record per item. TInfoRow serves both cases, and its null Item is what the column
// getters test to leave the item fields empty. At the end the set is ordered by 排号.
struct TInfoRow {
    const model::TFileInfoItem* Item = nullptr;  // null on a text page
    int Index = 0;
    QString Content;
};
}  // namespace

void BuildProjectInfoDataSet(TBuildContext& C, model::TFileInfo* APage, const QString* AContentOverride) {
    TColumnTable<TInfoRow> t;
    using R = const TInfoRow&;
    // Wraps a getter that needs an item, so that a row without one yields an empty value instead
    // of following a null pointer.
    auto item = [](auto f) { return [f](R r) -> QVariant { return r.Item ? QVariant(f(*r.Item)) : QVariant(); }; };
    t.Text(QStringLiteral("编号"), 100, item([](const model::TFileInfoItem& i) { return i.fCode; }));
    t.Text(QStringLiteral("名称"), 100, item([](const model::TFileInfoItem& i) { return i.fName; }));
    t.Text(QStringLiteral("备注"), 100, item([](const model::TFileInfoItem& i) { return i.fRemark; }));
    t.Int(QStringLiteral("排号"), [](R r) -> QVariant { return r.Item ? QVariant(r.Index) : QVariant(); });
    t.Text(QStringLiteral("值"), 400, item([](const model::TFileInfoItem& i) { return i.fValue; }));
    t.Bool(QStringLiteral("是否只读"), item([](const model::TFileInfoItem& i) { return i.fReadOnly; }));
    // The test is for null, not for empty: an empty but existing text is still written. Item rows
    // have a text here only when AContentOverride is given.
    t.Memo(QStringLiteral("编辑内容"), [](R r) -> QVariant { return r.Content.isNull() ? QVariant() : QVariant(r.Content); });
    t.Memo(QStringLiteral("编制说明"), [](R r) -> QVariant {
        return r.Item || r.Content.isNull() ? QVariant() : QVariant(text::RichPlainText(r.Content));
    });
    ResetDataSet(*C.Set);
    t.Declare(C);
    if (APage) {
        if (APage->PageKind == 1) {
            t.Append(*C.Set, TInfoRow{nullptr, 0, APage->GetContentText()});
        } else {
            // The loop index goes into 排号, so a null item leaves a gap: with item 1 missing, the
            // rows are numbered 0 and 2.
            for (int i = 0; i < APage->GetItemCount(); ++i)
                if (const model::TFileInfoItem* it = APage->GetItems(i))
                    t.Append(*C.Set, TInfoRow{it, i, AContentOverride ? *AContentOverride : QString()});
        }
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
    C.Set->AddIndex(QStringLiteral("idx"), QStringLiteral("排号"));
    C.Set->SetIndexName(QStringLiteral("idx"));
}

}  // namespace qv::reports

/*
 * Finds and loads an audit template, then turns a submitted project into an audit project modelled
 * on it. LoadAuditTemplate must succeed before ImportVsFile, which takes column sets, tender type,
 * checks, reports and summary formulas from FTemplate. ImportVsFile then walks the structure
 * nodes, copying current values into the fields and columns kept for the submitted ones, and saves
 * the result under a new name. Progress and errors of that run go out through OnMessage, while
 * loading the template reports through AError.
 */
#include "exchange/project_tools/audit/audit_import.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/check_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/records/report_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace qv::exchange {

namespace {

QStringList ownSubFolders(const QString& AFolder) {
    QStringList out;
    for (const QFileInfo& i : QDir(AFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out << i.fileName();
    return out;
}

// Each match overwrites ALast, so the last one visited wins: with z.yss in the folder and
// sub/a.yss below it, the result is sub/a.yss.
void findTemplates(const QString& AFolder, QString& ALast) {
    const QDir dir(AFolder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.yss")}, QDir::Files, QDir::Name))
        if (TAuditImport::IsAuditTemplate(f.absoluteFilePath()))
            ALast = f.absoluteFilePath();
    for (const QString& sub : ownSubFolders(AFolder))
        findTemplates(dir.filePath(sub), ALast);
}

// LoadAllSheetsByLazy is called on each structure node in turn, down through the nested ones.
void loadAllPages(model::TStructNode* ANode) {
    ANode->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        loadAllPages(ANode->GetStructNodes(i));
}

// The value columns A to Z sit behind "序号" and "特项" in a cost table's column set.
constexpr int kFirstValueColumn = 2;

}  // namespace

TAuditImport::TAuditImport() = default;
TAuditImport::~TAuditImport() = default;

// Exceptions count as "no", so a folder scan goes on past files that cannot be read as a project.
// The bit test accepts tender types 4 and 6 but not 3.
bool TAuditImport::IsAuditTemplate(const QString& APath) {
    try {
        documents::TFileRule rule;
        return QFileInfo(APath).isFile() && rule.LoadfromStroageFile(APath, QStringLiteral("r")) &&
               (rule.TenderType & 4) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Looks only at files directly inside each sub-folder, whatever their extension, and one match is
// enough for the folder to qualify.
QString TAuditImport::FindAuditTemplateFolder(const QString& ATemplatesRoot) {
    QStringList qualifying;
    for (const QString& sub : ownSubFolders(ATemplatesRoot)) {
        const QDir dir(QDir(ATemplatesRoot).filePath(sub));
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
            if (IsAuditTemplate(f.absoluteFilePath())) {
                qualifying << sub;
                break;
            }
    }
    if (qualifying.isEmpty())
        return {};
    // Plain text order, not numeric: "V9" sorts after "V10" and would be chosen.
    qualifying.sort();
    return QDir(ATemplatesRoot).filePath(qualifying.last());
}

QString TAuditImport::FindAuditTemplateFile(const QString& AFolder) {
    QString last;
    // An empty path must not reach QDir, which would take it for the current directory.
    if (!AFolder.isEmpty())
        findTemplates(AFolder, last);
    return last;
}

bool TAuditImport::LoadAuditTemplate(const QString& AFolder, const QString& AFile, QString& AError) {
    if (AFolder.isEmpty() || AFile.isEmpty()) {
        AError = QStringLiteral("模板文件路径有问题！请查看模板是否在指定位置上。");
        return false;
    }
    // Dropped only after the path check: empty paths leave an earlier template loaded, while a
    // later failure leaves none.
    FTemplate.reset();
    const QString formatError = QStringLiteral("文件格式错误，无法打开。");
    documents::TFileRule rule;
    documents::TVersion version;
    try {
        // The two small records are read ahead of the whole project, so a damaged or too new file
        // is turned away early.
        if (!rule.LoadfromStroageFile(AFile, QStringLiteral("r")) || !version.LoadfromStroageFile(AFile)) {
            AError = formatError;
            return false;
        }
    } catch (const std::exception&) {
        AError = formatError;
        return false;
    }
    if (version.readfilever > 139) {
        AError = QStringLiteral("模板版本太高，无法打开, 请升级你的软件。");
        return false;
    }
    // Kept because ImportVsFile writes the template's check list in this version's format.
    FTemplateVersion = version.readfilever;
    auto file = std::make_unique<documents::TProjectFile>();
    // The template is read from a copy: the file in the template folder stays unlocked.
    documents::TTemplateCopies copies;
    QString error;
    if (!documents::LoadTemplateCopy(*file, copies.Make(AFile), error)) {
        // The detailed text in error is not passed on; the caller gets the general format message.
        AError = formatError;
        return false;
    }
    file->SetTemplateLoaded(true);
    if (!file->TemplateLoaded()) {
        AError = QStringLiteral("文件模板加载出错，可能是格式错误，无法打开。");
        return false;
    }
    FTemplate = std::move(file);
    return true;
}

void TAuditImport::message(const QString& AText, bool AIsError) {
    if (OnMessage)
        OnMessage(AText, AIsError);
}

// Ignores case and surrounding spaces: " c " gives 2 + 2 = 4, while "AA" and an empty text give
// -1.
int TAuditImport::TargetColumn(const QString& ATarget) {
    const QString t = ATarget.trimmed().toUpper();
    if (t.size() != 1 || t.at(0) < u'A' || t.at(0) > u'Z')
        return -1;
    return kFirstValueColumn + (t.at(0).unicode() - u'A');
}

// Returns 0, 1 or 2. The captions are handed out in order, so a single free column becomes the
// rate column. Columns made here are visible afterwards, so another call would pass over them and
// take further ones.
int TAuditImport::AddAuditColumns(documents::TCostTable& ATable) {
    const QString captions[] = {QStringLiteral("送审费率"), QStringLiteral("送审金额")};
    int made = 0;
    model::TBudgetColumn& columns = ATable.Columns();
    for (int k = 4; k < columns.GetColumnCount() && made < 2; ++k) {
        model::TColumn* c = columns.GetColumns(k);
        if (!c || c->fVisible)
            continue;
        // Cells counts value columns from 0, without the two leading columns: column 4 is value
        // column 2, letter C.
        const int value = k - kFirstValueColumn;
        if (value < 0 || value >= documents::CostTableValueColumns)
            continue;
        // A table without rows passes as empty.
        bool empty = true;
        for (int r = 0; r < ATable.RowCount() && empty; ++r)
            empty = ATable.Cells(value, r).isEmpty();
        if (!empty)
            continue;
        c->fVisible = true;
        c->fCaption = captions[made++];
        c->fColumnStyle = model::csFloat;
        c->fColumnSize = 8;
        c->fOnlyRead = true;
    }
    return made;
}

// Returns false without a message when no template is loaded. AResult is written only on success,
// and the project is saved under a new name instead of over ASubmitted.
bool TAuditImport::ImportVsFile(const QString& ASubmitted, const QString& ATempFolder, QString& AResult) {
    if (!FTemplate)
        return false;
    message(QStringLiteral("打开送审文件"));
    auto file = std::make_unique<documents::TProjectFile>();
    bool loaded = false;
    try {
        loaded = file->Loadfromfile(ASubmitted);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        message(QStringLiteral("打开送审文件出错"), true);
        return false;
    }
    documents::TProjectFile& f = *file;
    // Pages still stored lazily must be read in before the loops below work on them.
    loadAllPages(f.StructRoot());
    f.Columns->Assign(*FTemplate->Columns);
    f.SummaryColumns->Assign(*FTemplate->SummaryColumns);
    f.FileRule->TenderType = FTemplate->FileRule->TenderType;
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        FTemplate->CheckList->SaveToStream(&buffer, FTemplateVersion);
        // Writing leaves the position at the end of the buffer; without going back to 0 the load
        // would find nothing to read.
        buffer.seek(0);
        f.CheckList->LoadfromStream(&buffer);
    }
    f.ReportList->Assign(*FTemplate->ReportList);
    // Null when the template root has no such list; the structure nodes then keep their own column
    // formulas.
    auto* templateSummary = dynamic_cast<model::TBasicList*>(FTemplate->StructRoot()->BasicList.get());
    for (model::TObjectNode* n = f.StructRoot(); n; n = n->GetStructNext2()) {
        auto* s = dynamic_cast<model::TStructNode*>(n);
        if (!s)
            continue;
        message(QStringLiteral("===") + s->Codeid + s->View->GetName() + QStringLiteral("==="));
        message(QStringLiteral("工程量项目处理"));
        for (int p = 0; p < s->GetSheetCount(); ++p)
            s->GetSheetNodes(p)->UpdateVsViews();
        message(QStringLiteral("取费费率处理"));
        if (auto* data = dynamic_cast<documents::TDynamicData*>(s->GetDynamicData())) {
            documents::TAutoCalcGuard guard(&f);
            // Columns 2 to 7 are copied to 28 to 33, so at least 34 columns are needed.
            if (data->ColumnCount() < 7 + 26 + 1)
                data->SetColumnCount(7 + 26 + 1);
            // Starts one row above KeyRow, but not below 0, and stops after row 35 or at the last
            // row. With KeyRow 3, texts in row 2 get the prefix "送审", those in row 3 get "a", and
            // rows 4 to 35 are copied as they are.
            for (int r = std::max(0, data->KeyRow - 1); r <= 35 && r < data->RowCount(); ++r)
                for (int c = 2; c <= 7; ++c) {
                    const QString text = data->Cell(r, c);
                    // Skipped so that a prefix is not written alone; the cell 26 columns on keeps
                    // its content.
                    if (text.isEmpty())
                        continue;
                    const QString prefix = r == data->KeyRow - 1 ? QStringLiteral("送审")
                                           : r == data->KeyRow   ? QStringLiteral("a")
                                                                 : QString();
                    data->SetCell(r, c + 26, prefix + text);
                }
        }
        message(QStringLiteral("工料机处理"));
        if (auto* list = dynamic_cast<model::TBasicList*>(s->BasicList.get())) {
            for (int i = 0; i < list->GetItemCount(); ++i) {
                model::TBasicItem* item = list->GetItems(i);
                item->VsRealPrice = item->RealPrice;
                item->VsAmount = item->Amount;
            }
            if (templateSummary)
                list->ColumnFormulas = templateSummary->ColumnFormulas;
        }
        message(QStringLiteral("费用表处理"));
        bool copied = false;
        auto* tables = dynamic_cast<documents::TCostTableList*>(s->CostTableList.get());
        for (int t = 0; tables && t < tables->ItemCount(); ++t) {
            documents::TCostTable* table = tables->Items(t);
            // A line "K=C" shows column K, index 2 + 10 = 12, and fills K1 from C1, K2 from C2 and
            // so on. A line with only "K" shows the column and copies nothing.
            for (const QString& line : table->VsExp) {
                const int eq = line.indexOf(u'=');
                const QString target = (eq < 0 ? line : line.left(eq)).trimmed();
                const QString source = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
                const int column = TargetColumn(target);
                // A target that is not a letter names no value column: nothing is written.
                if (column < 0 || column >= table->Columns().GetColumnCount())
                    continue;
                table->Columns().GetColumns(column)->fVisible = true;
                if (source.isEmpty())
                    continue;
                // Cell names count rows from 1, hence the inclusive upper bound.
                for (int r = 1; r <= table->RowCount(); ++r) {
                    table->SetCellsByStr(target.toUpper() + QString::number(r),
                                         table->CellsByStr(source + QString::number(r)));
                    copied = true;
                }
            }
        }
        message(QStringLiteral("模板处理"));
        // Falls back to free columns only when no cell was copied in any cost table of this
        // structure node. If several tables have the code FF, the last one is used.
        if (!copied && tables) {
            documents::TCostTable* total = nullptr;
            for (int t = 0; t < tables->ItemCount(); ++t)
                if (tables->Items(t)->Code().compare(QStringLiteral("FF"), Qt::CaseInsensitive) == 0)
                    total = tables->Items(t);
            if (total)
                AddAuditColumns(*total);
        }
    }
    QDir().mkpath(ATempFolder);
    // completeBaseName drops only the last suffix, so "a.b.yss" becomes "a.b(审定).yss".
    const QString target = QStringLiteral("%1/%2(审定).%3").arg(ATempFolder, QFileInfo(ASubmitted).completeBaseName(),
                                                              QStringLiteral("yss"));
    if (!f.Savetofile(target)) {
        message(f.LastError.isEmpty() ? QStringLiteral("保存文件出错") : f.LastError, true);
        return false;
    }
    f.ReleaseFile();
    f.DropSavedFile();
    AResult = target;
    message(QStringLiteral("导入完成"));
    return true;
}

}  // namespace qv::exchange

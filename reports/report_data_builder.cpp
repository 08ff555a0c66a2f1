/*
 * Turns a stored report and a structure node into engine input in a fixed order: template,
 * variables, data sets, packets and at last the engine's own data step. The two PrepareReport
 * calls both end in prepare, which also turns standard exceptions into a warning and false.
 * BuildReportDataSets resets the five client data sets and passes each used source to buildOne, or
 * holds kinds 1 to 4 back for one joint fill when the node's file carries a ReportCheck
 * attachment. A source's index picks its data set and is also its number in the engine.
 */
#include "reports/report_data_builder.h"

#include "reports/builders/builders.h"
#include "reports/builders/check_mode.h"

#include "documents/files/base_file.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/data_source_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/index_table.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_list.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"
#include "report_engine/report_interface.h"

#include <QBuffer>
#include <QVariant>
#include <exception>

namespace qv::reports {

using model::TStructNode;
using report::IReprotIntf;
using report::TReportValue;

namespace {

// The engine's stream over a memory buffer, for one call.
class TBufferStream final : public report::IReportStream {
public:
    explicit TBufferStream(QBuffer& ABuffer) : fBuffer(ABuffer) {}
    int64_t Read(void* buffer, int64_t size) override { return fBuffer.read(static_cast<char*>(buffer), size); }
    int64_t Write(const void* buffer, int64_t size) override {
        return fBuffer.write(static_cast<const char*>(buffer), size);
    }
    // Origin 1 counts from the current position, 2 from the end and other values from the start:
    // offset -4 with origin 2 in a 100-byte buffer lands on 96. A refused position gives -1.
    int64_t Seek(int64_t offset, int32_t origin) override {
        const qint64 base = origin == 1 ? fBuffer.pos() : origin == 2 ? fBuffer.size() : 0;
        return fBuffer.seek(base + offset) ? fBuffer.pos() : -1;
    }

private:
    QBuffer& fBuffer;
};

// The engine gets raw pointers into name and bytes, which live only until this function returns,
// so they must stay in variables across the call. TextSize counts UTF-8 bytes, not characters: 单位
// has 2 characters but passes 6.
void addText(IReprotIntf* E, const QString& AName, const QString& AValue) {
    const QByteArray name = AName.toUtf8();
    const QByteArray bytes = AValue.toUtf8();
    TReportValue v;
    v.Kind = 2;
    v.Text = bytes.constData();
    v.TextSize = int32_t(bytes.size());
    E->AddVariable(name.constData(), &v);
}

void addNumber(IReprotIntf* E, const QString& AName, double AValue) {
    const QByteArray name = AName.toUtf8();
    TReportValue v;
    v.Kind = 3;
    v.Number = AValue;
    E->AddVariable(name.constData(), &v);
}

bool hasReportCheck(TStructNode* ANode) {
    auto* file = ANode ? dynamic_cast<documents::TBaseFile*>(ANode->BaseFile()) : nullptr;
    return file && file->AttachFileList &&
           file->AttachFileList->GetIndexByFileName(QStringLiteral("ReportCheck")) >= 0;
}

}  // namespace

bool TReportDataBuilder::PrepareReport(IReprotIntf* AEngine, documents::TReportItem* AReport, TStructNode* ANode,
                                       bool AResetDesigner) {
    return prepare(AEngine, AReport, ANode, AResetDesigner, false, 0);
}

bool TReportDataBuilder::PrepareReportEx(IReprotIntf* AEngine, documents::TReportItem* AReport,
                                         TStructNode* ANode, int APageOffset, bool AResetDesigner) {
    return prepare(AEngine, AReport, ANode, AResetDesigner, true, APageOffset);
}

bool TReportDataBuilder::prepare(IReprotIntf* AEngine, documents::TReportItem* AReport, TStructNode* ANode,
                                 bool AResetDesigner, bool AEx, int APageOffset) {
    if (!AEngine || !AReport)
        return false;
    bool statusShown = false;
    // An exception through the event loop would end the program: every failure of a builder
    // becomes a warning and a false answer, the status hidden.
    try {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        AReport->GetReportStream(&buffer);
        // Writing the template left the position at its end; without the rewind the engine would
        // read nothing.
        buffer.seek(0);
        if (!bytes.isEmpty()) {
            TBufferStream stream(buffer);
            if (!AEngine->LoadReportFromStream(&stream)) {
                fUi.Warning(QString::fromUtf8(kBadTemplateMessage));
                return false;
            }
        } else {
            AEngine->NewReport();
        }
        if (AResetDesigner)
            AEngine->ResetDataDesigner();
        // SetReportVariables clears too, but it returns early on a null node, so this call is what
        // removes the previous report's variables then.
        AEngine->ClearVariable();
        SetReportVariables(AEngine, ANode, AReport);
        if (AEx) {
            fUi.ShowStatus(QString::fromUtf8(kReadingDataText));
            statusShown = true;
        }
        const bool built = BuildReportDataSets(AEngine, AReport->DataSources(), AReport, ANode);
        if (statusShown) {
            fUi.HideStatus();
            statusShown = false;
        }
        if (!built) {
            fUi.HideWaitWindow();
            fUi.Warning(QString::fromUtf8(kNoDataSetMessage));
            return false;
        }
        // The list can't be null here, as BuildReportDataSets answers false for null. All n
        // numbers are reset, while packets follow for the first five at most; a set left inactive
        // by its builder sends none and stays reset.
        const int n = AReport->DataSources()->GetItemCount();
        for (int i = n - 1; i >= 0; --i)
            AEngine->ResetDataSet(i);
        for (int i = 0; i < n && i <= 4; ++i)
            if (fSets[size_t(i)]->Active()) {
                const QByteArray packet = fSets[size_t(i)]->Data();
                AEngine->SetDataSetData(i, packet.constData(), packet.size());
            }
        const QByteArray title = AReport->Name.toUtf8();
        const QByteArray x = AReport->XParam.toUtf8(), y = AReport->YParam.toUtf8(), z = AReport->ZParam.toUtf8();
        if (AEx)
            return AEngine->PrepareDataSetsEx(title.constData(), "", "", x.constData(), y.constData(), z.constData(),
                                              APageOffset);
        return AEngine->PrepareDataSets(title.constData(), "", "", x.constData(), y.constData(), z.constData());
    } catch (const std::exception& e) {
        if (statusShown)
            fUi.HideStatus();
        fUi.HideWaitWindow();
        fUi.Warning(QString::fromUtf8(e.what()));
        return false;
    }
}

// Works from a start node, usually ANode: names are read on the way up to the root, then the file
// information of the nodes met, then the totals of the start node's cost tables. A null node or
// engine adds nothing and clears nothing.
void TReportDataBuilder::SetReportVariables(IReprotIntf* AEngine, TStructNode* ANode,
                                            documents::TReportItem* AReport) {
    if (!AEngine || !ANode)
        return;
    TStructNode* node = ANode;
    if (documents::TDataSourceList* sources = AReport ? AReport->DataSources() : nullptr) {
        bool laterUsed = false;
        for (int i = 1; i < sources->GetItemCount(); ++i)
            laterUsed = laterUsed || (sources->GetItems(i) && sources->GetItems(i)->Used);
        const documents::TDataSourceItem* first = sources->GetItems(0);
        if (!laterUsed && first) {
            // A report with only its first source in use, and with a single dotted code in it,
            // speaks for another node: for A01.B the node with code A01 is looked up from ANode
            // and replaces it as start. Two codes, no dot, a later used source or a failed search
            // keep ANode.
            const QStringList codes = SplitCodes(first->Code);
            if (codes.size() == 1 && codes[0].contains(u'.'))
                if (TStructNode* found = FindStructNodeByCodeid(ANode, codes[0].section(u'.', 0, 0)))
                    node = found;
        }
    }
    AEngine->ClearVariable();
    QList<TStructNode*> remembered;
    for (model::TObjectNode* n = node; n; n = n->ParentNode()) {
        auto* s = dynamic_cast<TStructNode*>(n);
        if (!s)
            continue;
        if (s->Attrib == model::saRoot) {
            addText(AEngine, QStringLiteral("标段名称"), s->View->GetName());
        } else if (s->Attrib == model::saUnit) {
            addText(AEngine, QStringLiteral("单位名称"), s->View->GetName());
        } else if (s->Attrib == model::saPro) {
            addText(AEngine, QStringLiteral("专业名称"), s->View->GetName());
            addText(AEngine, QStringLiteral("专业类型名"), s->TradeType);
            addText(AEngine, QStringLiteral("专业类型"), s->BidStr);
        } else {
            continue;
        }
        // Prepending turns the climb round: the list runs from the outermost node down, so for a
        // code found at several levels the value nearest the start node is handed over last.
        remembered.prepend(s);
    }
    addNumber(AEngine, QStringLiteral("子节点数"), node->GetStructCount());
    addNumber(AEngine, QStringLiteral("节点主键"), node->ID);
    addText(AEngine, QStringLiteral("清单号"), node->BillCode);
    addNumber(AEngine, QStringLiteral("建筑面积"), node->BuildArea);
    for (TStructNode* s : remembered) {
        model::TFileInfoList* infos = s->GetFileInfoList();
        for (int p = 0; infos && p < infos->GetItemCount(); ++p) {
            model::TFileInfo* page = infos->GetItems(p);
            for (int r = 0; page && r < page->GetItemCount(); ++r) {
                const model::TFileInfoItem* item = page->GetItems(r);
                // An empty value is skipped rather than sent, so a blank entry low in the tree
                // does not follow and blank one given higher up.
                if (!item || item->fCode.isEmpty() || item->fCode == QStringLiteral("*") || item->fValue.isEmpty())
                    continue;
                addText(AEngine, item->fCode, item->fValue);
            }
        }
    }
    // Each total becomes a variable under its table's code, so a template cell can print it by
    // naming the code in brackets. Tables without a code are left out.
    if (auto* tables = dynamic_cast<documents::TCostTableList*>(node->CostTableList.get()))
        for (int i = 0; i < tables->ItemCount(); ++i)
            if (documents::TCostTable* t = tables->Items(i); t && !t->Codeid.isEmpty())
                addNumber(AEngine, t->Codeid, t->Total);
}

// Answers whether a set is active at the end, so all five are reset first, used or not: one left
// open from the report before would count as success and have its old rows sent to the engine.
bool TReportDataBuilder::BuildReportDataSets(IReprotIntf* AEngine, documents::TDataSourceList* ASources,
                                             documents::TReportItem* AReport, TStructNode* ANode) {
    for (dataset::TClientDataSet* set : fSets)
        ResetDataSet(*set);
    if (!ASources)
        return false;
    const bool reportCheck = hasReportCheck(ANode);
    QList<TBuildContext> checkSets;
    for (int i = 0; i < ASources->GetItemCount() && i < 5; ++i) {
        documents::TDataSourceItem* source = ASources->GetItems(i);
        fSets[size_t(i)]->Tag = i;
        if (!source || !source->Used)
            continue;
        // Kinds 1 to 4 only get their fields here and are collected for the fill after the loop.
        // Kind 3 also needs a code in this mode, though buildOne builds it without one.
        if (reportCheck && source->Kind >= 1 && source->Kind <= 4) {
            if (source->Code.isEmpty())
                continue;
            TBuildContext c;
            c.Engine = AEngine;
            c.Set = fSets[size_t(i)];
            c.Source = source;
            c.Node = ANode;
            c.Report = AReport;
            c.Host = &fUi;
            DefineCheckModeFields(c);
            checkSets << c;
            continue;
        }
        buildOne(AEngine, source, i, AReport, ANode, reportCheck);
    }
    if (!checkSets.isEmpty())
        FillCheckModeDataSets(checkSets);
    for (dataset::TClientDataSet* set : fSets)
        if (set->Active())
            return true;
    return false;
}

// Builds the set of one source. A source that lacks what its kind needs, such as a code, a node or
// a project file, is passed over without a message; its set stays inactive and the caller's final
// test decides whether that matters.
void TReportDataBuilder::buildOne(IReprotIntf* AEngine, documents::TDataSourceItem* ASource, int AIndex,
                                  documents::TReportItem* AReport, TStructNode* ANode, bool AReportCheck) {
    TBuildContext c;
    c.Engine = AEngine;
    c.Set = fSets[size_t(AIndex)];
    c.Source = ASource;
    c.Node = ANode;
    c.Report = AReport;
    c.Host = &fUi;
    const bool hasCode = !ASource->Code.isEmpty();
    auto* file = ANode ? dynamic_cast<documents::TBaseFile*>(ANode->BaseFile()) : nullptr;
    auto* project = dynamic_cast<documents::TProjectFile*>(file);
    // The report-check mode builds kinds 1 to 4 together, in BuildReportDataSets.
    if (AReportCheck && ASource->Kind >= 1 && ASource->Kind <= 4)
        return;
    switch (ASource->Kind) {
    case 1:
        if (hasCode)
            BuildBillDataSet(c);
        break;
    case 2:
        if (hasCode)
            BuildResourceLineDataSet(c, OwnerBills);
        break;
    case 3:
        BuildExpressionDataSet(c);
        break;
    case 4:
        if (hasCode)
            BuildResourceLineDataSet(c, OwnerRations);
        break;
    case 5:
        BuildStructureDataSet(c);
        break;
    case 6:
        // The project's sort keys, converted to the model's own type, are applied to the node's
        // summary list before the builder runs. Without a project file or a summary list the
        // builder still runs, only without this sort.
        if (project && ANode)
            if (model::TBasicList* list = model::SummaryOf(ANode)) {
                model::TBasicListSortArray keys;
                for (const documents::TBasicListSort& s : project->BasicListSorts)
                    keys.push_back({s.Column, s.Direction});
                list->SortItems(keys);
            }
        BuildResourceSummaryDataSet(c);
        break;
    case 7:
        if (hasCode)
            BuildCostTableDataSet(c);
        break;
    case 8:
        BuildCheckResultDataSet(c);
        break;
    case 9:
        if (project && ANode)
            BuildFeeNormDataSet(c, dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData()));
        break;
    // Besides its own set the builder gets the fifth one, which is also the set of the source at
    // index 4.
    case 10:
        // Only from a resource library window, on the library's root.
        if (dynamic_cast<documents::TBasicFile*>(file) && ANode && ANode == file->StructRoot())
            BuildResourceLibraryPages(c, *fSets[4]);
        break;
    case 12:
        if (dynamic_cast<documents::TBillFile*>(file) && ANode && ANode == file->StructRoot())
            BuildBillLibraryDataSet(c);
        break;
    case 15:
        if (project && ANode)
            BuildResourceCompositionDataSet(c, model::SummaryOf(ANode));
        break;
    case 16:
        if (hasCode && ANode && dynamic_cast<documents::TIndexTable*>(ANode->GetIndexTable()))
            BuildIndexTableDataSet(c);
        break;
    case 17:
        if (project && ANode)
            BuildMixAnalysisDataSet(c, model::SummaryOf(ANode));
        break;
    case 13:
        if (hasCode && ANode) {
            auto* index = dynamic_cast<documents::TIndexTable*>(ANode->GetIndexTable());
            // WZB, in upper or lower case, reads the index table's own information and the text of
            // Info2, or an empty text when there is none. Other codes, and WZB on a node without
            // an index table, name a page in the node's file information; an unknown page builds
            // nothing.
            if (index && ASource->Code.compare(QStringLiteral("WZB"), Qt::CaseInsensitive) == 0) {
                const QString content = index->Info2() ? index->Info2()->GetContentText() : QString();
                BuildProjectInfoDataSet(c, index->Info(), &content);
            } else if (model::TFileInfoList* infos = ANode->GetFileInfoList()) {
                if (model::TFileInfo* page = infos->GetFileInfoByCodeid2(ASource->Code))
                    BuildProjectInfoDataSet(c, page);
            }
        }
        break;
    case 14:
        if (hasCode)
            BuildUnitSummaryDataSet(c);
        break;
    default:
        // The kinds without data build nothing here.
        break;
    }
}

}  // namespace qv::reports

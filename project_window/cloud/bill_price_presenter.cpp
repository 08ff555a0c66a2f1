/*
 * Turns library bill prices into project rows and takes library entries out or sends bills in,
 * with the server and storage work handed in as callbacks. Both inserts put a clone through
 * TNodeEditor, so the library's own nodes are not handed to the project, and the new row is
 * calculated at once only when the project has automatic calculation. The find and the inserts
 * answer through their return value alone, while the delete and the upload also show message
 * boxes.
 */
#include "project_window/cloud/bill_price_presenter.h"

#include "app/windows/message_boxes.h"
#include "cloud/extras/bill_price_exchange.h"
#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QDir>
#include <QFile>

namespace qv::project_window::cloud_panels {

// The result borrows the pointers of AEntries, so it must not outlive them. Null entries are
// dropped, and an empty AText keeps all the others, because every string contains the empty one.
std::vector<cloud::TBillPrice*> FindBillPrices(const std::vector<cloud::TBillPrice*>& AEntries, const QString& AText) {
    std::vector<cloud::TBillPrice*> out;
    for (cloud::TBillPrice* p : AEntries)
        if (p && (p->BillDataCode.contains(AText) || p->BillName.contains(AText) || p->BillIndContent.contains(AText)))
            out.push_back(p);
    return out;
}

bool InsertBillPriceEntry(documents::TProjectFile& AFile, model::TObjectNode& AFocused, const cloud::TBillPrice& APrice) {
    model::TObjectNode* parent = AFocused.ParentNode();
    if (!APrice.Node || !parent || !AFile.CanAddChild(parent->Attrib, APrice.Node->Attrib))
        return false;
    std::unique_ptr<model::TObjectNode> clone = APrice.Node->Clone();
    // The clone brings the library's quantity expression along; it is emptied before the insert,
    // and the quantity 1 is set on the row that now stands in the project.
    clone->View->AmountExpression.clear();
    model::TObjectNode* raw = documents::TNodeEditor(&AFile).Insert(parent, &AFocused, std::move(clone));
    if (!raw)
        return false;
    raw->View->SetAmountExpression(QStringLiteral("1"));
    for (int i = 0; i < raw->NodeCount(); ++i) {
        model::TObjectNode* line = raw->Nodes(i);
        if (line->Attrib <= model::saBlank || !line->View)
            continue;
        // The amount has to be read before the expression is cleared and replaced: a line of
        // amount 2.5 ends with the expression "2.5*Q".
        const QString expression = rtl::FloatToStr(line->View->GetAmount()) + QStringLiteral("*Q");
        line->View->AmountExpression.clear();
        line->View->SetAmountExpression(expression);
    }
    if (AFile.HasAutoCalc())
        raw->Calc();
    return true;
}

model::TObjectNode* CompositionTarget(model::TObjectNode* AFocused) {
    if (!AFocused)
        return nullptr;
    // A focused bill that GetHasZanguNode marks gives null at once; its parent is not tried
    // instead.
    if (AFocused->Attrib == model::saBill)
        return AFocused->GetHasZanguNode() ? nullptr : AFocused;
    model::TObjectNode* parent = AFocused->ParentNode();
    return parent && parent->Attrib == model::saBill ? parent : nullptr;
}

bool InsertCompositionLine(documents::TProjectFile& AFile, model::TObjectNode& ATarget, const model::TObjectNode& ALine) {
    if (ATarget.NodeCount() == 0)
        return false;
    std::unique_ptr<model::TObjectNode> clone = ALine.Clone();
    model::TObjectNode* raw =
        documents::TNodeEditor(&AFile).Insert(&ATarget, ATarget.Nodes(ATarget.NodeCount() - 1), std::move(clone));
    if (AFile.HasAutoCalc())
        raw->Calc();
    return true;
}

bool DeleteBillPrice(cloud::TBillPriceDataBase& ALibrary, cloud::TBillPrice* APrice, const TBillPriceDeleteSteps& ASteps) {
    if (!APrice)
        return false;
    const QString name = APrice->FileName;
    // The name is checked before it is wrapped in single quotes for the request and joined to the
    // local folder path further down.
    if (!cloud::IsPlainBillFileName(name) || !ASteps.DeleteOnServer ||
        !ASteps.DeleteOnServer(QLatin1Char('\'') + name + QLatin1Char('\''))) {
        app::ShowInfo(QStringLiteral("删除失败"));
        return false;
    }
    bool removed = false;
    // The result follows the list entry, not the server's answer: unless the stored file was
    // deleted and the entry has a group, the entry stays and false is returned.
    if (ASteps.DeleteStoredFile && ASteps.DeleteStoredFile(name)) {
        if (!ALibrary.BillFolderPath.isEmpty()) {
            const QString local = QDir(ALibrary.BillFolderPath).filePath(name);
            if (QFile::exists(local))
                QFile::remove(local);
        }
        if (cloud::TWGGroup* group = APrice->Group) {
            // APrice is gone after this call, so nothing below may read it.
            group->RemovePrice(APrice);
            removed = true;
        }
    }
    app::ShowInfo(QStringLiteral("删除成功"));
    return removed;
}

int UploadBillPrices(const std::vector<model::TObjectNode*>& ANodes, const QString& ALibraryId,
                     const std::function<bool(model::TObjectNode&, const QString&)>& AUpload) {
    int uploaded = 0;
    for (model::TObjectNode* n : ANodes) {
        if (!n || n->Attrib != model::saBill)
            continue;
        const QString code = n->View ? n->View->GetCode() : QString();
        // Nine characters still pass. If the third bill has a code of ten, the warning reports 2,
        // 2 is returned and the bills after it are not tried.
        if (code.size() > 9) {
            app::ShowWarning(QStringLiteral("清单%1的编码超过9位，不能上传。已上传清单个数：%2").arg(code).arg(uploaded));
            return uploaded;
        }
        // A failed upload ends the walk without a message from here, even when earlier bills went
        // through.
        if (!AUpload || !AUpload(*n, ALibraryId))
            return uploaded;
        ++uploaded;
    }
    if (uploaded > 0)
        app::ShowInfo(QStringLiteral("上传完成 清单个数：") + QString::number(uploaded));
    return uploaded;
}

}  // namespace qv::project_window::cloud_panels

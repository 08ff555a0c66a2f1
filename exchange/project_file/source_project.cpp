/*
 * Loads a second project beside the open one and lists its rows for display. LoadSourceProject
 * reads the version record, checks it and the password, then loads the project with its pages;
 * File() stays null unless all of that succeeds. The free functions build on each other:
 * SourceRowChildren decides which rows count, SourceRowsInOrder walks them, and RenumberSourceRows
 * numbers that walk. The nodes they return belong to the loaded project, so Clear or another load
 * makes them invalid.
 */
#include "exchange/project_file/source_project.h"

#include "app/windows/base_childwin.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/core/budget_exception.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <functional>

namespace qv::exchange {

using model::TObjectNode;

namespace {
// The open routine refuses the same versions: their stored forms are not known here.
constexpr int kFirstRefusedVersion = 140;
}  // namespace

TSourceProject::TSourceProject() = default;
TSourceProject::~TSourceProject() = default;

void TSourceProject::Clear() {
    fFile.reset();
    fPath.clear();
    fError.clear();
}

// Clears first, so a failed load does not leave the previous project in place.
bool TSourceProject::LoadSourceProject(const QString& APath, const TAskPassword& AAskPassword) {
    Clear();
    documents::TVersion version;
    if (!version.LoadfromStroageFile(APath)) {
        fError = QStringLiteral("文件格式损坏，无法打开。") + APath;
        return false;
    }
    // Version 139 still loads and 140 is refused.
    if (version.readfilever >= kFirstRefusedVersion) {
        fError = QStringLiteral("不能打开高版本的文件，请升级你的软件。");
        return false;
    }
    if (version.FileType != model::ftPro) {
        fError = QStringLiteral("不是计价工程文件：") + APath;
        return false;
    }
    // A protected project shows nothing of itself without its open password.
    if (!version.OpenPassword.isEmpty()) {
        QString answer;
        // The tests stop at the first failure: a missing callback counts as a cancel, and the
        // password is compared only when an answer was given.
        if (!AAskPassword || !AAskPassword(answer) || !app::PasswordMatches(version.OpenPassword, answer))
            return false;
    }
    // Kept in a local until the pages are read too; an early return or an exception then discards
    // the half-loaded project.
    auto file = std::make_unique<documents::TProjectFile>();
    try {
        if (!file->Loadfromfile(APath)) {
            fError = file->LastError.isEmpty() ? QStringLiteral("文件格式损坏，无法打开。") + APath : file->LastError;
            return false;
        }
        file->StructRoot()->LoadAllSheetsByLazy();
    } catch (const model::TBudgetException& e) {
        fError = e.Message();
        return false;
    }
    fFile = std::move(file);
    fPath = APath;
    return true;
}

model::TSheetNode* TSourceProject::FirstPage() const {
    if (!fFile)
        return nullptr;
    // Walks the whole structure, since the first page may lie below several structure nodes.
    for (TObjectNode* n = fFile->StructRoot(); n; n = n->GetNext2())
        if (auto* page = dynamic_cast<model::TSheetNode*>(n)) {
            if (auto* owner = dynamic_cast<model::TStructNode*>(page->ParentNode()); owner && !page->GetIsReLoad())
                owner->LoadAllSheetsByLazy();
            return page;
        }
    return nullptr;
}

std::vector<TObjectNode*> SourceRowChildren(const TObjectNode* ANode) {
    std::vector<TObjectNode*> rows;
    if (!ANode)
        return rows;
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* c = ANode->Nodes(i);
        // Ends the loop rather than skipping one line: children A, blank, B, analysis, C give A
        // and B.
        if (c->IsAnalysis())
            break;
        if (c->Attrib != model::saBlank)
            rows.push_back(c);
    }
    return rows;
}

// Children of rows left out are not visited either. A null page gives an empty list.
std::vector<TObjectNode*> SourceRowsInOrder(const model::TSheetNode* APage) {
    std::vector<TObjectNode*> rows;
    std::function<void(const TObjectNode*)> walk = [&](const TObjectNode* p) {
        for (TObjectNode* c : SourceRowChildren(p)) {
            rows.push_back(c);
            walk(c);
        }
    };
    if (APage)
        walk(APage);
    return rows;
}

// Kinds that are switched off use up no number and keep the one they have. With norm items off,
// the rows part, bill, norm item, bill get 1, 2, none, 3.
void RenumberSourceRows(const model::TSheetNode* APage, const documents::TProjectFile* ASource) {
    const documents::TFileCalcOption* o = ASource ? ASource->FileCalcOption.get() : nullptr;
    if (!o)
        return;
    int counter = 0;
    for (TObjectNode* n : SourceRowsInOrder(APage))
        if ((n->Attrib == model::saPart && o->ShowPartLineNo) || (n->Attrib == model::saBill && o->ShowBillLineNo) ||
            (n->Attrib == model::saRation && o->ShowRationLineNo))
            n->SetLineNoStr(QString::number(++counter));
}

// A negative start row counts as 0, and the search does not wrap round. After a hit in row 5 the
// caller must pass 6, or the same cell is found again.
TRowHit FindInSourceRows(const std::vector<QStringList>& ARows, const QString& AKeyword, int AFromRow) {
    const QString key = AKeyword.toUpper();
    if (key.isEmpty())
        return {};
    for (int r = std::max(AFromRow, 0); r < int(ARows.size()); ++r)
        for (int c = 0; c < ARows[size_t(r)].size(); ++c)
            if (ARows[size_t(r)][c].toUpper().contains(key))
                return {r, c};
    return {};
}

}  // namespace qv::exchange

// Copies of structure nodes, template application and the values a structure node answers
// by code.

#include "model/structure/struct_node.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "model/structure/file_info.h"
#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <functional>

namespace qv::model {

namespace {
template <class T>
void CopyOptional(std::unique_ptr<T>& ADest, const T* ASource, const std::function<void()>& ACreate) {
    if (!ASource) {
        ADest.reset();
        return;
    }
    if (!ADest)
        ACreate();
    ADest->Assign(*ASource);
}

// Pre-order over a page's lines in step with another page's; false when they differ.
bool SameLines(const TObjectNode* A, const TObjectNode* B) {
    if (A->NodeCount() != B->NodeCount())
        return false;
    for (int i = 0; i < A->NodeCount(); ++i) {
        if (!A->Nodes(i)->View->IsSameValues(*B->Nodes(i)->View))
            return false;
        if (!SameLines(A->Nodes(i), B->Nodes(i)))
            return false;
    }
    return true;
}

QString NumberText(double AValue) { return rtl::FloatToStr(AValue); }

// A node's value for a code as a number (0 for text that is no number).
bool ValueOf(TObjectNode* ANode, const QString& ACode, double& AValue) {
    QString text;
    if (!ANode->GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text.trimmed(), 0);
    return true;
}
}  // namespace

void TStructNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                           bool AKeepTenderGuid) {
    // Pages still in the work copy are read first, or the copy would get them empty.
    if (auto* source = dynamic_cast<TStructNode*>(const_cast<TObjectNode*>(ASource));
        source && source != this && !AOnlySelf)
        source->LoadAllSheetsByLazy();
    TObjectNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    const auto* s = dynamic_cast<const TStructNode*>(ASource);
    if (!s || s == this)
        return;
    if (Afromtemplate) {
        FeeCode = s->FeeCode;
        DataBaseIndexStr = s->DataBaseIndexStr;
    }
    BasicList->Assign(*s->BasicList);
    MacroList->Assign(*s->MacroList);
    DataBaseIndexStr = s->DataBaseIndexStr;
    CurrentSheetIndex = s->CurrentSheetIndex;
    ClonefromInTemplate = s->ClonefromInTemplate;
    TradeType = s->TradeType;
    VisiblePage = s->VisiblePage;
    BillCode = s->BillCode;
    BuildArea = s->BuildArea;
    BidStr = s->BidStr;
    CostTableList->Assign(*s->CostTableList);
    CopyOptional(fFileInfoList, s->fFileInfoList.get(),
                 [this] { fFileInfoList = std::make_unique<TFileInfoList>(this); });
    CopyOptional(fDynamicData, s->fDynamicData.get(), [this] { CreateDynamicData(); });
    CopyOptional(fIndexTable, s->fIndexTable.get(), [this] { CreateIndexTable(); });
    SheetsLoaded = s->SheetsLoaded;
    CustomData->Copyfrom(s->CustomData.get(), false, Afromtemplate, AKeepTenderGuid);
    NeedCalc = s->NeedCalc;
    IsTender = s->IsTender;
    BillPrefix = s->BillPrefix;
    TabSets.Assign(s->TabSets);
    CopyOptional(fJointClass, s->fJointClass.get(), [this] { CreateJointClass(); });
}

bool TStructNode::SamePagesAs(const TStructNode* A, const TStructNode* B) {
    if (!A || !B)
        return !A && !B;
    if (A->View->Price != B->View->Price || A->GetSheetCount() != B->GetSheetCount())
        return false;
    for (int i = 0; i < A->GetSheetCount(); ++i)
        if (!SameLines(A->GetSheetNodes(i), B->GetSheetNodes(i)))
            return false;
    return true;
}

bool TStructNode::CopyfromTemplate(int ATemplateID) {
    TModelDocument* doc = BaseFile();
    TStructDocumentSite* site = Site();
    if (!doc || !doc->IsProject() || !site || ATemplateID == -1 ||
        ATemplateID == ClonefromInTemplate)
        return false;
    TStructNode* templateRoot = site->TemplateNodeRoot();
    if (!templateRoot)
        return false;
    auto* S = dynamic_cast<TStructNode*>(templateRoot->GetObjectByID(ATemplateID));
    if (!S)
        return false;
    auto* F = ClonefromInTemplate == -1
                  ? nullptr
                  : dynamic_cast<TStructNode*>(templateRoot->GetObjectByID(ClonefromInTemplate));
    if (doc->CanFire(site->OnBeforeStructNodeCopyfromTemplate))
        site->OnBeforeStructNodeCopyfromTemplate(this, S, true);
    if (ClonefromInTemplate == -1 || SamePagesAs(F, this)) {
        for (int i = NodeCount() - 1; i >= 0; --i)
            if (Nodes(i)->NodeType == ntSheet)
                Nodes(i)->DeleteSelf();
        for (int i = 0; i < S->GetSheetCount(); ++i) {
            auto page = std::make_unique<TSheetNode>();
            page->SetBaseFile(doc);
            page->Copyfrom(S->GetSheetNodes(i), false, true, true);
            AddNode(std::move(page));
        }
        MacroList->Assign(*S->MacroList);
        BasicList->Assign(*S->BasicList);
    }
    CostTableList->Assign(*S->CostTableList);
    CopyOptional(fFileInfoList, S->fFileInfoList.get(),
                 [this] { fFileInfoList = std::make_unique<TFileInfoList>(this); });
    CopyOptional(fDynamicData, S->fDynamicData.get(), [this] { CreateDynamicData(); });
    if (ClonefromInTemplate == -1) {
        FeeCode = S->FeeCode;
        BidStr = S->BidStr;
        VisiblePage = S->VisiblePage;
        DataBaseIndexStr = S->DataBaseIndexStr;
    }
    if (Attrib == saRoot && S->Attrib == saRoot)
        if (auto* mine = dynamic_cast<TStructRoot*>(this))
            if (auto* theirs = dynamic_cast<TStructRoot*>(S))
                mine->TemplateInt = theirs->TemplateInt;
    ClonefromInTemplate = ATemplateID;
    TradeType = S->View->Name;
    BillPrefix = S->BillPrefix;
    TabSets.Assign(S->TabSets);
    if (doc->CanFire(site->OnAfterStructNodeCopyfromTemplate))
        site->OnAfterStructNodeCopyfromTemplate(this);
    return true;
}

namespace {
template <class F>
TStructNode* FirstTemplateNode(TStructNode* ARoot, F&& AMatch) {
    for (TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n); s && AMatch(s))
            return s;
    return nullptr;
}
}  // namespace

bool TStructNode::CopyfromTemplateBidStr(const QString& ABidStr) {
    TStructDocumentSite* site = Site();
    TStructNode* root = site ? site->TemplateNodeRoot() : nullptr;
    TStructNode* found =
        root ? FirstTemplateNode(root, [&](TStructNode* s) { return rtl::SameText(s->BidStr, ABidStr); })
             : nullptr;
    return found && CopyfromTemplate(found->ID);
}

bool TStructNode::CopyfromTemplateByAttrib(TAttrib AAttrib) {
    TStructDocumentSite* site = Site();
    TStructNode* root = site ? site->TemplateNodeRoot() : nullptr;
    TStructNode* found =
        root ? FirstTemplateNode(root, [&](TStructNode* s) { return s->Attrib == AAttrib; })
             : nullptr;
    return found && CopyfromTemplate(found->ID);
}

// ---- quantity variables ---------------------------------------------------------------------------

namespace {
// The lines of a page in pre-order, analysis lines passed.
std::vector<TObjectNode*> PageLines(const TObjectNode* APage) {
    std::vector<TObjectNode*> lines;
    std::function<void(const TObjectNode*)> walk = [&](const TObjectNode* AParent) {
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            TObjectNode* n = AParent->Nodes(i);
            if (!n->IsAnalysis())
                lines.push_back(n);
            walk(n);
        }
    };
    walk(APage);
    return lines;
}

bool HasVarCode(const TObjectNode* ANode, const QString& AVarCode) {
    return ANode->VarCode.compare(AVarCode, Qt::CaseInsensitive) == 0;
}
}  // namespace

TObjectNode* TStructNode::FindByVarCode(const QString& AVarCode, TObjectNode* AFrom) {
    if (AVarCode.isEmpty())
        return nullptr;
    if (!AFrom) {
        for (int i = 0; i < GetSheetCount(); ++i)
            for (TObjectNode* n : PageLines(GetSheetNodes(i)))
                if (HasVarCode(n, AVarCode))
                    return n;
        return nullptr;
    }
    for (TObjectNode* n = AFrom->GetPrev2(); n; n = n->GetPrev2())
        if (!n->IsAnalysis() && HasVarCode(n, AVarCode))
            return n;
    TObjectNode* page = AFrom->SheetNode();
    if (page) {
        const std::vector<TObjectNode*> lines = PageLines(page);
        auto at = std::find(lines.begin(), lines.end(), AFrom);
        for (auto it = at == lines.end() ? at : at + 1; it != lines.end(); ++it)
            if (HasVarCode(*it, AVarCode))
                return *it;
    }
    // The match in the last other page that has one wins.
    TObjectNode* result = nullptr;
    for (int i = 0; i < GetSheetCount(); ++i) {
        if (GetSheetNodes(i) == page)
            continue;
        for (TObjectNode* n : PageLines(GetSheetNodes(i)))
            if (HasVarCode(n, AVarCode)) {
                result = n;
                break;
            }
    }
    return result;
}

bool TStructNode::RecalcVarCodeUsers(const QString& AVarCode, TObjectNode* ANode, bool ACalculate) {
    TModelDocument* doc = ANode ? ANode->BaseFile() : nullptr;
    TObjectNode* page = ANode ? ANode->SheetNode() : nullptr;
    if (!doc || !page)
        return false;
    const QString key = AVarCode.toUpper();
    const QString whole = QStringLiteral("[GCLMX]");
    std::vector<TObjectNode*> users;
    auto refers = [&](const TObjectNode* n) {
        const QString text = n->View->AmountExpression.toUpper();
        return text != whole && text.contains(key);
    };
    // Forwards up to the next line that defines the code again.
    auto collect = [&](const std::vector<TObjectNode*>& ALines, size_t AFrom) {
        for (size_t i = AFrom; i < ALines.size(); ++i) {
            if (ALines[i]->VarCode == AVarCode)
                break;
            if (refers(ALines[i]))
                users.push_back(ALines[i]);
        }
    };
    const std::vector<TObjectNode*> lines = PageLines(page);
    const size_t at = size_t(std::find(lines.begin(), lines.end(), ANode) - lines.begin());
    collect(lines, std::min(at + 1, lines.size()));
    for (int i = 0; i < GetSheetCount(); ++i)
        if (GetSheetNodes(i) != page)
            collect(PageLines(GetSheetNodes(i)), 0);
    for (size_t i = 0; i < at && i < lines.size(); ++i) {
        TObjectNode* n = lines[i];
        const QString text = n->View->AmountExpression.toUpper();
        const bool uses = text.contains(key) && (text != whole || key.size() >= text.size());
        if (uses && std::find(users.begin(), users.end(), n) == users.end())
            users.push_back(n);
    }
    if (users.empty())
        return false;
    TFlagGuard restore(doc->Calcing, doc->Calcing);
    doc->Calcing = true;
    for (TObjectNode* n : users)
        doc->ReevaluateAmount(n);
    doc->Calcing = false;
    if (ACalculate)
        doc->RunCalcList(this);
    return true;
}

bool TStructNode::RecalcVarCodeUsersOf(const std::vector<TObjectNode*>& ALines) {
    TModelDocument* doc = BaseFile();
    if (!doc || ALines.empty())
        return false;
    // Each page's lines that can end a code's reach (a code) or use one (an expression),
    // with their place in the page and their expression in upper case.
    struct TEntry {
        size_t Pos;
        TObjectNode* Node;
        QString Upper;
    };
    struct TPage {
        TObjectNode* Sheet;
        std::vector<TEntry> Entries;
        std::unordered_map<const TObjectNode*, size_t> Places;  // the lines asked about
    };
    std::unordered_set<const TObjectNode*> asked(ALines.begin(), ALines.end());
    std::vector<TPage> pages;
    for (int i = 0; i < GetSheetCount(); ++i) {
        TPage p{GetSheetNodes(i), {}, {}};
        const std::vector<TObjectNode*> lines = PageLines(p.Sheet);
        for (size_t k = 0; k < lines.size(); ++k) {
            TObjectNode* n = lines[k];
            if (asked.count(n))
                p.Places.emplace(n, k);
            if (!n->VarCode.Text().isEmpty() || !n->View->AmountExpression.isEmpty())
                p.Entries.push_back({k, n, n->View->AmountExpression.toUpper()});
        }
        pages.push_back(std::move(p));
    }
    const QString whole = QStringLiteral("[GCLMX]");
    bool any = false;
    for (TObjectNode* line : ALines) {
        TObjectNode* sheet = line ? line->SheetNode() : nullptr;
        auto own = std::find_if(pages.begin(), pages.end(), [sheet](const TPage& p) { return p.Sheet == sheet; });
        if (!sheet || own == pages.end())
            continue;
        const QString code = line->VarCode.Text();
        if (code.isEmpty())
            continue;  // a line without a code defines nothing
        const QString key = code.toUpper();
        const auto place = own->Places.find(line);
        const size_t at = place == own->Places.end() ? std::numeric_limits<size_t>::max() : place->second;
        std::vector<TObjectNode*> users;
        auto collect = [&](const TPage& p, size_t from) {
            for (const TEntry& e : p.Entries) {
                if (e.Pos < from)
                    continue;
                if (e.Node->VarCode == code)
                    break;
                if (e.Upper != whole && e.Upper.contains(key))
                    users.push_back(e.Node);
            }
        };
        if (at != std::numeric_limits<size_t>::max())
            collect(*own, at + 1);
        for (const TPage& p : pages)
            if (&p != &*own)
                collect(p, 0);
        for (const TEntry& e : own->Entries) {
            if (e.Pos >= at)
                break;
            const bool uses = e.Upper.contains(key) && (e.Upper != whole || key.size() >= e.Upper.size());
            if (uses && std::find(users.begin(), users.end(), e.Node) == users.end())
                users.push_back(e.Node);
        }
        if (users.empty())
            continue;
        TFlagGuard restore(doc->Calcing, doc->Calcing);
        doc->Calcing = true;
        for (TObjectNode* n : users)
            doc->ReevaluateAmount(n);
        doc->Calcing = false;
        any = true;
    }
    return any;
}

// ---- values by code ------------------------------------------------------------------------------

bool TStructNode::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty() || TObjectNode::GetStrByCode(ACode, AValue))
        return !ACode.isEmpty();
    if ((Attrib == saPro && (ACode == u"z" || ACode == u"Z")) ||
        (Attrib == saUnit && (ACode == u"u" || ACode == u"U"))) {
        double total = 0;
        if (CostTableList->GetTotalCost(total)) {
            AValue = NumberText(total);
            return true;
        }
    } else {
        const QChar first = ACode[0].toUpper();
        const qsizetype dot = ACode.indexOf(u'.');
        if (first == u'P') {
            QString pageCode, sub = ACode.mid(1);
            if (dot >= 0) {
                pageCode = ACode.left(dot);
                sub = ACode.mid(dot + 1);
            }
            // "P.合计": the letter alone names every page.
            if (pageCode.size() == 1)
                pageCode.clear();
            QChar filter;
            if (const qsizetype hash = sub.indexOf(u'#'); hash >= 0) {
                filter = hash + 1 < sub.size() ? sub[hash + 1].toUpper() : QChar();
                sub = sub.left(hash);
            }
            double sum = 0;
            for (int i = 0; i < GetSheetCount(); ++i) {
                TSheetNode* page = GetSheetNodes(i);
                if (!pageCode.isEmpty() && !rtl::SameText(page->Codeid, pageCode))
                    continue;
                double value = 0;
                if (filter.isNull()) {
                    if (ValueOf(page, sub, value))
                        sum += value;
                    continue;
                }
                // A matching line stands for its children unless it is the last of them.
                std::function<void(TObjectNode*)> walk = [&](TObjectNode* AParent) {
                    for (int k = 0; k < AParent->NodeCount(); ++k) {
                        TObjectNode* n = AParent->Nodes(k);
                        const bool match =
                            !n->IsAnalysis() && n->View->IndStr.toUpper().contains(filter);
                        if (match && ValueOf(n, sub, value))
                            sum += value;
                        if (!match || k == AParent->NodeCount() - 1)
                            walk(n);
                    }
                };
                walk(page);
            }
            AValue = NumberText(sum);
            return true;
        }
        if (first == u'F') {
            if (CostTableList->GetStrByCode(ACode, AValue))
                return true;
            if (fIndexTable && fIndexTable->GetStrByCode(ACode, AValue))
                return true;
            AValue = QStringLiteral("0");
            return true;
        }
        if (first == u'S') {
            if (!fIndexTable || !fIndexTable->GetStrByCode(ACode, AValue))
                AValue = QStringLiteral("0");
            return true;
        }
        if (first == u'U' || first == u'Z') {
            const QString structCode = dot >= 0 ? ACode.left(dot) : QString();
            const QString sub = dot >= 0 ? ACode.mid(dot + 1) : QString();
            double value = 0;
            for (int i = 0; i < GetStructCount(); ++i) {
                TStructNode* child = GetStructNodes(i);
                if ((structCode.isEmpty() || rtl::SameText(child->Codeid, structCode)) &&
                    ValueOf(child, sub, value)) {
                    AValue = NumberText(value);
                    return true;
                }
                if (child->Attrib == saUnit)
                    for (int j = 0; j < child->GetStructCount(); ++j) {
                        TStructNode* trade = child->GetStructNodes(j);
                        if (rtl::SameText(trade->Codeid, structCode) &&
                            ValueOf(trade, sub, value)) {
                            AValue = NumberText(value);
                            return true;
                        }
                    }
            }
            return false;
        }
    }
    if (ACode.startsWith(u'~')) {
        QString rest = ACode.mid(1);
        const bool grandChildren = rest.startsWith(u'~');
        if (grandChildren)
            rest = rest.mid(1);
        double sum = 0, value = 0;
        for (int i = 0; i < GetStructCount(); ++i) {
            TStructNode* child = GetStructNodes(i);
            if (ValueOf(child, rest, value))
                sum += child->BuildingCount * value;
            if (grandChildren)
                for (int j = 0; j < child->GetStructCount(); ++j) {
                    TStructNode* grand = child->GetStructNodes(j);
                    if (ValueOf(grand, rest, value))
                        sum += grand->BuildingCount * value;
                }
        }
        AValue = NumberText(sum);
        return true;
    }
    if (ACode == u"建筑面积" || ACode == u"!建筑面积") {
        AValue = NumberText(BuildArea);
        return true;
    }
    if (ACode == u"清单号" || ACode == u"!清单号") {
        AValue = BillCode;
        return true;
    }
    return fFileInfoList && fFileInfoList->GetStrByCode(ACode, AValue);
}

}  // namespace qv::model

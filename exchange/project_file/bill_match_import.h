#pragma once
// The matching imports of the project-file import ("清单匹配导入", "标段匹配导入", "单位匹配导入",
// "专业匹配导入"): an empty bill of the open project (every bill with "匹配清单含有组价") takes
// over the children of the first bill of the source project, in tree order, that matches it by
// the chosen criteria; the bill itself, its code, name and quantity stay. No window.

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::exchange {

struct TBillMatchCriteria {
    bool Code = false;          // "按编号"
    bool TwelveDigits = false;  // "12位" (else "9位": the library code)
    bool Name = true;           // "按名称"
    bool Features = true;       // "项目特征"
    bool Unit = false;          // "单位"
    bool Amount = false;        // "工程量"
};

struct TMatchImportOptions {
    TBillMatchCriteria Criteria;
    bool HasChild = false;  // "匹配清单含有组价": bills with content are replaced too
    bool ColorTag = false;  // "颜色标志"
    int Color = 0x00FFFF;
};

// True when every chosen criterion holds for the target bill T and the source bill S.
bool MatchBillForImport(const TBillMatchCriteria& ACriteria, const model::TObjectNode* T, const model::TObjectNode* S);

// The matching source structure node of ATarget from AStart on (see the window's actions):
// the same kind, the same BidStr and the same name (letter case ignored); with parents
// compared, the parents' names must agree too and every later structure node is a
// candidate; without, only AStart and its direct children are.
model::TStructNode* FindMatchingStructNode(model::TObjectNode* AStart, const model::TObjectNode* ATarget,
                                           bool AWithParents);

// A bill without children other than blank lines.
bool IsEmptyBill(const model::TObjectNode* ABill);

class TBillMatchImport {
public:
    // The flags of the target project (undo records off, pasting on, automatic calculation
    // off) are held for the life of the object and restored by its end, an exception included.
    TBillMatchImport(documents::TProjectFile& ATarget, const TMatchImportOptions& AOptions);
    ~TBillMatchImport();

    // Answers whether T took over a source bill's children.
    bool CopyMatchingBillContent(model::TObjectNode* T, model::TObjectNode* AScope);

    // "清单匹配导入" of a target page from the source scope (the node selected in the source
    // tree). Answers the number of bills that took content.
    int ImportByBill(model::TSheetNode* APage, model::TObjectNode* AScope);
    // "标段匹配导入": every structure node of the target against its match in the source.
    int ImportByBillTotalProject(model::TStructNode* ATargetRoot, model::TStructNode* ASourceRoot);
    // "单位匹配导入" of two unit projects; "专业匹配导入" of two trade projects.
    int ImportByUnit(model::TStructNode* ATarget, model::TStructNode* ASource);
    int ImportByPro(model::TStructNode* ATarget, model::TStructNode* ASource);

    // Called with the position and its end.
    std::function<void(int, int)> OnProgress;

private:
    struct TScopeIndex;
    const TScopeIndex& indexOf(model::TObjectNode* AScope);
    bool handled(const model::TObjectNode* ABill) const;
    int importBillsBelow(model::TObjectNode* ANode, model::TObjectNode* AScope);
    int importStructNode(model::TStructNode* ANode, model::TStructNode* ASource);
    QString keyOf(const model::TObjectNode* ABill) const;

    documents::TProjectFile& fTarget;
    TMatchImportOptions fOptions;
    struct TFlags;
    std::unique_ptr<TFlags> fFlags;
    QHash<const model::TObjectNode*, std::shared_ptr<TScopeIndex>> fIndexes;
};

}  // namespace qv::exchange

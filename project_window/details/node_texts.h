#pragma once
// The texts of the focused row below the bill grid, without widgets: the work content and the
// rule or note memos (a bill's content lines and calculation rule, a norm item's work content
// and notes), the names of a bill's rows taken as its features, and the bottom page last
// chosen for each kind of row.

#include <QString>
#include <QStringList>

#include <array>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window::details {

// What the memo "工作内容：" shows: a bill's content lines, a norm item's work content.
QString WorkContentText(const model::TObjectNode* ANode);
// What the memo "清单计算规则或定额的附注：" shows: a bill's rule, a norm item's notes.
QString CalcRuleText(const model::TObjectNode* ANode);
// The memo's text into a bill or norm item; false (nothing stored) for every other row.
bool StoreWorkContent(model::TObjectNode* ANode, const QString& AText);
bool StoreCalcRule(model::TObjectNode* ANode, const QString& AText);

// "采用定额名称": the non-empty names of the bill's rows on its page (not its analysis lines).
QStringList RationNamesAsFeatures(const model::TObjectNode* ABill);

// The bottom page last chosen while a row of each kind was focused.
class TBottomPageMemory {
public:
    TBottomPageMemory() { FPages.fill(-1); }
    void Remember(int AAttrib, int APage);
    // -1 when none was chosen for the kind.
    int PageFor(int AAttrib) const;

private:
    std::array<int, 15> FPages{};
};

}  // namespace qv::project_window::details

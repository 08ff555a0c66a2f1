#pragma once
// "定额匹配替换": the norm items of the project that match the source norm item by code,
// library trade, name and unit or a keyword, and their replacement by copies of it that keep
// their own quantity expressions (with "保名特单" also names, features, units and texts).

#include <QString>
#include <vector>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// Equal codes, letter case ignored, once a trailing "换" is cut from each; a "换" elsewhere
// stays part of the code.
bool SameRationCode(const QString& A, const QString& B);

struct TGroupRationFilter {
    bool SameRation = true;     // "相同定额编号"
    bool SameBid = true;        // "同工程专业"
    bool SameNameUnit = false;  // "相同名称与单位"
    QString Keyword;            // "查找" only; one keyword, untrimmed
};

struct TGroupRationRow {
    model::TObjectNode* Node = nullptr;
    model::TStructNode* Struct = nullptr;
    bool Checked = true;
    QString Serial;  // "序号" at opening
    double ListedPrice = 0;
};

// At opening (AWithSerials) the serial is the line number, or a per-structure counter of
// the rows that have none; after "查找" it stays empty.
std::vector<TGroupRationRow> FillGroupRationRows(documents::TBaseFile* AFile, model::TObjectNode* ASource,
                                                 const TGroupRationFilter& AFilter, bool AWithSerials);

// Replaces every ticked row by a copy of the source, under one batch; a tender-protected
// norm item stays as it is. Recalculates the file once, also with nothing ticked. False with
// AError when a model error ended the loop; replacements until then stay.
bool ApplyGroupRationPrice(documents::TBaseFile* AFile, model::TObjectNode* ASource,
                           const std::vector<TGroupRationRow>& ARows, bool AKeepNames, int* AReplaced = nullptr,
                           QString* AError = nullptr);

}  // namespace qv::tools::editing

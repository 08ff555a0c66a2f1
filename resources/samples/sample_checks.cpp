/*
 * Supplies a check scheme as data: a fixed table becomes check items appended to the caller's
 * list, which takes ownership of them. Built-in checks are chosen by their kind number alone,
 * while the script item also carries its program text line by line.
 */
#include "resources/samples/sample_checks.h"

#include "documents/records/check_list.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::samples {

// The script starts at the top item and steps with GetNofxNext2 until nil. Trim makes a feature of
// blanks count as empty.
const char* EmptyFeatureCheckScript() {
    return "var\n"
           "  n: TObjectNode;\n"
           "begin\n"
           "  n := BaseFile.StructRoot.GetTopitem2;\n"
           "  while n <> nil do\n"
           "  begin\n"
           "    if (n.Attrib = saBill) and (Trim(n.View.GetIndContent) = '') then\n"
           "      CurrentCheckItem.AddResultItem3(n, 0, n.View.GetCode, n.View.GetName, n.View.GetUnits, '',\n"
           "        '项目特征为空', n.GetID);\n"
           "    n := n.GetNofxNext2;\n"
           "  end;\n"
           "end.\n";
}

void AddSampleCheckItems(documents::TCheckList& AList) {
    struct TSampleItem {
        int Kind;
        const char* Name;
        bool Blocking;
        const char* Remark;
    };
    // Kinds of the check run: 1 repeated bill code, 3 bill quantity 0, 4 composite unit price
    // 0, 7 unit empty or not a plain unit; 16 a script item.
    static const TSampleItem items[] = {
        {1, "清单编码重复", true, "同一工程中清单项目编码不得重复。"},
        {3, "清单工程量为零", true, "清单工程量为零的项目不能报价。"},
        {4, "清单综合单价为零", false, "综合单价为零的清单可能漏项或未组价。"},
        {7, "清单计量单位不规范", false, "计量单位为空或含有“/”“;”及括号说明。"},
        {16, "清单项目特征为空", false, "清单的项目特征应描述完整。"},
    };
    for (const TSampleItem& s : items) {
        auto item = std::make_unique<documents::TCheckItem>();
        item->CheckType = uint8_t(s.Kind);
        item->Name = QString::fromUtf8(s.Name);
        item->Selected = true;
        item->BidBlocking = s.Blocking;
        item->ApplyMode = 3;
        item->Remark.Add(QString::fromUtf8(s.Remark));
        // The script ends in a line break, so split yields its 12 lines and one empty last line.
        // Other kinds get no ExtLines.
        if (s.Kind == 16)
            for (const QString& line : QString::fromUtf8(EmptyFeatureCheckScript()).split(u'\n'))
                item->ExtLines.Add(line);
        AList.AddItem(std::move(item));
    }
}

}  // namespace qv::samples

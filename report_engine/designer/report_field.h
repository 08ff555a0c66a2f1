#pragma once
// A field or variable a cell may refer to, as the design entries build them for the editor.

#include <QList>
#include <QString>
#include <cstdint>

namespace qv::report::designer {

struct TReportfield {
    QString Description;  // caption (ZNAME); a custom variable's name
    QString Name;         // code (ZCODE); a custom variable's name
    int32_t DataType = 0; // 0 string, 1 number, 2 built-in variable
    int32_t Kind = 0;     // 0 data field, 1 custom variable
    QString DataSet;
};
using TReportfields = QList<TReportfield>;

}  // namespace qv::report::designer

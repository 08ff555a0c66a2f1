#pragma once
// The script facade a document window keeps for its lifetime; scripts see it as
// fPascalScript.

#include <QString>

namespace qv::scripting {

class TPascalScript {
public:
    QString Name = QStringLiteral("budget scripter");
    qint32 Version = 1;
    quint8 Kind = 0;  // nothing sets it
};

}  // namespace qv::scripting

#pragma once
// The document window of a bill library.

#include "app/windows/base_childwin.h"

namespace qv::app {

class TBillDataChildwin : public TPlainChildwin {
    Q_OBJECT
public:
    explicit TBillDataChildwin(QWidget* parent = nullptr) : TPlainChildwin(2, parent) {
        setObjectName(QStringLiteral("BillDataChildwin"));
    }
};

}  // namespace qv::app

#pragma once
// The document window of a ration library.

#include "app/windows/base_childwin.h"

namespace qv::app {

class TRationDataChildwin : public TPlainChildwin {
    Q_OBJECT
public:
    explicit TRationDataChildwin(QWidget* parent = nullptr) : TPlainChildwin(3, parent) {
        setObjectName(QStringLiteral("RationDataChildwin"));
    }
};

}  // namespace qv::app

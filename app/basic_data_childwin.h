#pragma once
// The document window of a resource library.

#include "app/windows/base_childwin.h"

namespace qv::app {

class TBasicDataChildwin : public TPlainChildwin {
    Q_OBJECT
public:
    explicit TBasicDataChildwin(QWidget* parent = nullptr) : TPlainChildwin(4, parent) {
        setObjectName(QStringLiteral("BasicDataChildwin"));
    }
};

}  // namespace qv::app

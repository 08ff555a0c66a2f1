#pragma once
// The wait window over an apply of the matching tools: the program's other windows stay
// disabled until the batch is over, so nothing else can start meanwhile.

#include "app/windows/progress_form.h"

#include <QString>

namespace qv::tools::editing {

class TPricingWait {
public:
    explicit TPricingWait(const QString& ATitle) { app::ShowWaitForm(ATitle, 0); }
    ~TPricingWait() { app::HideWaitForm(); }
    TPricingWait(const TPricingWait&) = delete;
    TPricingWait& operator=(const TPricingWait&) = delete;
};

}  // namespace qv::tools::editing

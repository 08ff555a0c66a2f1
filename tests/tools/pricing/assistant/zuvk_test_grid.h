#pragma once
// The resource grid of the link tests: the rows of one summary, in list order, and a chosen
// selection; and the socket folder of the test's own.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tools/pricing/assistant/zuvk_link.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::tools::pricing::test {

class TListGrid : public IZuvkGrid {
public:
    explicit TListGrid(model::TBasicList* AList) : List(AList) {}
    int RowCount() const override { return List ? List->GetItemCount() : 0; }
    model::TBasicItem* RowItem(int ARow) const override {
        return ARow >= 0 && ARow < RowCount() ? List->GetItems(ARow) : nullptr;
    }
    std::vector<int> SelectedRows() const override { return Selected; }
    int RowOf(const QString& ACode) const {
        for (int r = 0; r < RowCount(); ++r)
            if (RowItem(r)->Code == ACode)
                return r;
        return -1;
    }
    model::TBasicList* List;
    std::vector<int> Selected;
};

// Sockets of the test live in its own folder; the link's outside world is the real one.
class TZuvkSocketsScope {
public:
    TZuvkSocketsScope() {
        EXPECT_TRUE(Dir.isValid());
        qputenv("QUANTIVA_MESSAGES_DIR", (Dir.path() + QStringLiteral("/s")).toUtf8());
        ResetZuvkEnvironment();
        SetZuvkTaxMethod(0);
    }
    ~TZuvkSocketsScope() {
        ResetZuvkEnvironment();
        SetZuvkTaxMethod(0);
        qunsetenv("QUANTIVA_MESSAGES_DIR");
    }
    QTemporaryDir Dir;
};

}  // namespace qv::tools::pricing::test

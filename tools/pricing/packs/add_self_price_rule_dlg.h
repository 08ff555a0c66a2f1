#pragma once
// "添加自定义价": the editor of the price rules of "pricerule.xml". The document and its
// terms are TPriceRuleDocument's; this class binds widgets only.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/price_rule_document.h"

#include <array>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::tools::pricing {

class TAddSelfPriceRuleDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TAddSelfPriceRuleDlg(QWidget* AParent = nullptr);
    bool LoadPriceRules(const QString& APath, QString* AError);
    TPriceRuleDocument& Document() { return FDocument; }
    int FocusedRule() const;

    QTreeWidget* lstRule;
    std::array<QComboBox*, MaxRuleTerms> cbbPrices{};
    std::array<QLineEdit*, MaxRuleTerms> edts{};
    QAction* actRule_new;
    QAction* actRule_delete;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void showTerms();
    void SavechangestoNode();
    void updateActions();

    TPriceRuleDocument FDocument;
    bool FShowing = false;
};

// Runs the editor over the rules file of APricePackDir: 0 on "取消" (nothing written), else 1
// without a focused rule or the focused rule's kind number (its index + 15). A file that is no
// XML is named in a warning; the editor does not open then and the file stays as it was.
int EditPriceRules(const QString& APricePackDir, QWidget* AParent = nullptr);

}  // namespace qv::tools::pricing

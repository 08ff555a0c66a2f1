#pragma once
// Audit values of a node: the line as submitted, beside the working view that holds the
// audited values, with the audited increase and decrease and an audit mark.

#include "model/content/obj_view.h"

namespace qv::model {

class TObjVsView : public TObjView, public TObjVsViewIntf {
public:
    explicit TObjVsView(TObjectNode* AOwner = nullptr);

    QString AuditMark;
    double IncValue = 0;
    double DecValue = 0;

    bool GetValueByName(const QString& AName, QVariant& AValue) override;
    void SavetoWriter(filer::TWriter& AWriter, int AVer) override;
    bool LoadfromReader(filer::TReader& AReader, int AVer) override;
    // Own texts only: no library fallback and no exchange mark.
    QString GetCode() const override { return Code; }
    QString GetName() const override { return Name; }
    QString GetSimpleName() const override { return SimpleName; }
    QString GetUnits() const override { return Units; }
    // All values (and the mark of another audit view); Viewid becomes -1 so that the audit
    // view always stores its own values. IncValue and DecValue stay.
    void Assign(const TObjView& ASource) override;
    void AssignFromView(const TObjView& AView);
    double GetIncValue() const { return IncValue; }
    double GetDecValue() const { return DecValue; }
};

}  // namespace qv::model

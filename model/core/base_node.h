#pragma once
// A model object with a key text.

#include "model/core/custom_node.h"

#include <QString>

namespace qv::model {

class TBaseNode : public TCustomNode, public virtual IBaseNode {
public:
    QString Codeid;  // the object's key text

    bool GetCanEdit() override { return true; }
    QString GetCodeid() override { return Codeid; }
    void SetCodeid(const QString& value) override { Codeid = value; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace qv::model

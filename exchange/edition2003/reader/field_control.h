#pragma once
// The registry every budget owns: registered objects with their ids, resolution of bracketed
// references across objects, and evaluation of expressions through the constants table.

#include "exchange/edition2003/reader/values.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikFieldFactory;
class TOrvikMathParser;

class TOrvikFieldControl {
public:
    explicit TOrvikFieldControl(TOrvikFieldFactory* owner);
    ~TOrvikFieldControl();

    TOrvikFieldFactory* Owner;
    std::unique_ptr<TOrvikMathParser> MathParser;

    void RegisterObject(TOrvikFieldFactory* object);
    void UnregisterObject(TOrvikFieldFactory* object);
    void ClearObjects();
    int ObjectCount() const { return int(objects_.size()); }
    TOrvikFieldFactory* Objects(int index) const;
    void NotifyAll(TOrvikFieldFactory* sender, int code, int extra);
    bool FindVariable(TOrvikFieldFactory* context, const QString& reference, QString& value);
    Extended Evaluate(TOrvikFieldFactory* context, const QString& expression,
                      const QString& ownReference, bool& error);

    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxNestedWork = 100000;

private:
    std::vector<TOrvikFieldFactory*> objects_;
    int depth_ = 0;
    int work_ = 0;
};

}  // namespace qv::edition2003

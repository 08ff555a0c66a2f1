#pragma once
// The comparison document "对比分析.xml" in memory: elements with their attributes in order
// and their children. Written as GB2312 (characters it lacks as references) and read back from
// any declared encoding; Qt Core only.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

namespace qv::exchange {

struct TCompareElement {
    QString Tag;
    std::vector<QPair<QString, QString>> Attributes;
    std::vector<std::unique_ptr<TCompareElement>> Children;

    QString Attr(const QString& AName) const;
    bool HasAttr(const QString& AName) const;
    void SetAttr(const QString& AName, const QString& AValue);
    TCompareElement* Add(const QString& ATag);
    // The first child of that tag; null when none.
    TCompareElement* Child(const QString& ATag) const;
};

class TCompareDocument {
public:
    std::unique_ptr<TCompareElement> Root;

    QByteArray ToBytes() const;
    bool Save(const QString& APath, QString* AError = nullptr) const;
    bool Load(const QString& APath);
    bool FromBytes(const QByteArray& ABytes);
    // The element of a "序号" among the root, its children and their children; null when none.
    TCompareElement* ElementByNo(int ANo) const;
};

}  // namespace qv::exchange

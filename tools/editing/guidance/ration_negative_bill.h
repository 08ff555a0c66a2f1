#pragma once
// "定额查找清单" without its window: the library bills whose guidance lists a ration code.

#include <QString>

#include <vector>

namespace qv::documents {
class TBudgetDataBase;
class TDataIndexItem;
}  // namespace qv::documents

namespace qv::tools::editing {

// The bill entries of the bill libraries whose key occurs in ABidFilter (and, when ALoadClass
// is not empty, whose load class holds it, as every library search filters) that list AKey
// (upper-cased) among their stored guidance codes, each code once (the first library's entry).
std::vector<const documents::TDataIndexItem*> SearchBillsByRation(const documents::TBudgetDataBase& ADb,
                                                                  const QString& AKey, const QString& ABidFilter,
                                                                  const QString& ALoadClass);

}  // namespace qv::tools::editing

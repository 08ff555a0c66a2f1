#pragma once
// A small list of named value lists, with its stream form.

#include "model/core/model_fwd.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TNameValues {
public:
    TNameValues() = default;
    ~TNameValues();
    TNameValues(const TNameValues&) = delete;
    TNameValues& operator=(const TNameValues&) = delete;
    QString name;
    TtheStringList Values;
    QString ResultValue;
    bool Selected = false;
};

// Owns its items and frees them with itself.
class TNameValuesList {
public:
    TNameValuesList() = default;
    ~TNameValuesList();
    TNameValuesList(TNameValuesList&&) = default;
    TNameValuesList& operator=(TNameValuesList&&) = default;
    int ItemCount() const { return int(fItems.size()); }
    TNameValues* Items(int index) const;  // nullptr out of range

    int AddNameValues(std::unique_ptr<TNameValues> item);
    // Appends when the index is out of range.
    void InsertNameValues(int index, std::unique_ptr<TNameValues> item);
    void DeleteNameValues(int index);  // an index out of range is ignored
    int IndexOf(const TNameValues* item) const;
    void Clear() { fItems.clear(); }
    // Frees the own items and appends copies of name, Values and ResultValue of each source
    // item; Selected of the copies stays false.
    void Assign(const TNameValuesList& source);

    // Count, then per item: name, the values (count and strings) and, above version 5,
    // ResultValue and Selected.
    void SavetoWriter(filer::TWriter& writer, int version) const;
    // Clears first. A damaged or short stream raises the reader's error.
    bool LoadfromReader(filer::TReader& reader, int version);

private:
    std::vector<std::unique_ptr<TNameValues>> fItems;
};

}  // namespace qv::model

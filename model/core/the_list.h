#pragma once
// The model's list of object references: an ordinary pointer list. It never owns its
// entries unless the class that holds it says so.

#include <QList>

namespace qv::model {

template <class T = void>
class TtheList : public QList<T*> {
public:
    using QList<T*>::QList;

    int Count() const { return int(this->size()); }
    // nullptr for an index out of range.
    T* Items(int index) const {
        return index >= 0 && index < Count() ? this->at(index) : nullptr;
    }
    int Add(T* item) {
        this->append(item);
        return Count() - 1;
    }
    // Appends when the index is past the end.
    void Insert(int index, T* item) {
        if (index < 0 || index > Count())
            index = Count();
        this->insert(index, item);
    }
    void Delete(int index) {
        if (index >= 0 && index < Count())
            this->removeAt(index);
    }
    int IndexOf(const T* item) const { return int(this->indexOf(const_cast<T*>(item))); }
    // Removes the first occurrence; its former index, -1 when absent.
    int Remove(const T* item) {
        const int index = IndexOf(item);
        Delete(index);
        return index;
    }
    void Exchange(int a, int b) {
        if (a >= 0 && b >= 0 && a < Count() && b < Count())
            this->swapItemsAt(a, b);
    }
    void Move(int from, int to) {
        if (from >= 0 && to >= 0 && from < Count() && to < Count())
            this->QList<T*>::move(from, to);
    }
    void Clear() { this->clear(); }
};

}  // namespace qv::model

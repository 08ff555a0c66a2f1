#pragma once
// The entries of the structure selector, worked out without a window: one entry per
// structure node of a project in tree order, its text, level and images, the entry of the
// current node, the right to work on a node of a cloud project and the steps of "上一个"
// and "下一个".

#include <QList>
#include <QString>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::app {

struct TStructListEntry {
    QString Text;
    model::TStructNode* Node = nullptr;
    int Level = 0;  // the root 0
    int Image = 0;
    int SelectedImage = 0;
};

struct TStructList {
    QList<TStructListEntry> Entries;
    int CurrentIndex = 0;  // the first entry of the document's current structure node
    bool Cloud = false;    // the project is a cloud project
};

// The code cut or padded to 4 characters (characters, not bytes: the list is drawn in a
// proportional font), the building count and "×" above 1, the name, and unless the project
// hides structure totals a blank and the node's total (general number format). A total that
// cannot be worked out is left off; the entry stays.
QString StructEntryText(model::TStructNode& node, bool hideTotal);
TStructList BuildStructList(documents::TProjectFile& file);

// A node of a cloud project may be chosen only with a collaboration record that grants one
// of the working rights (bits 0x02, 0x04, 0x10).
bool MayChooseStructNode(const model::TStructNode& node, bool cloud);

// The next entry from `from` in the direction step (+1 or -1) that may be chosen; -1 when the
// end of the list is reached first.
int NextChoosableEntry(const TStructList& list, int from, int step);

// At most 20 entries show at once.
int VisibleStructEntries(int count);

}  // namespace qv::app

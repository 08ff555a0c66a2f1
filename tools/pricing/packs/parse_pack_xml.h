#pragma once
// A downloaded information pack: the XML text the price service answers, read into a pack.
// The text comes from outside: it is read without DTD or entities, and the pack's name,
// which becomes a file name, is made a bare file name first.

#include <QString>

namespace qv::documents {
class TPricePack;
}

namespace qv::tools::pricing {

// Reads the "pack" child of the document element (its name's letter case ignored) into
// APack: header attributes, and each child element a category (type 1) or a price, appended
// to the emptied root. Sets the information flag. False, APack untouched, without "pack" or
// when the text is no XML.
bool ParsePackXml(documents::TPricePack& APack, const QString& AXml);

// A pack name as a bare file name: separators, "..", characters a file name cannot hold and
// control characters become "_"; empty gives "信息价格包".
QString SafePackFileName(const QString& AName);

}  // namespace qv::tools::pricing

#pragma once
// The names scripts use to reach the data model: types, constants and classes of the
// nodes, their content, the resource summary, cost tables, fees, documents and their
// records, the library database and the small utility classes. Free functions over any
// engine: the document window's host, the calculation thread's and the template editor's
// register the same names.

namespace qv::pascal {
class TScriptEngine;
}

namespace qv::scripting {

// Registers everything, in the order the compiler needs (types and constants, then every
// class name, then the members). Registering again replaces the names.
void RegisterModelBinding(pascal::TScriptEngine& AEngine);

}  // namespace qv::scripting

#pragma once
// Registers the node kinds with the node factory: divisions, bills, norm items, resource
// lines and price-pack lines. The program calls it once at start, after
// RegisterObjectNodeClass (static registration would be dropped by the linker).

namespace qv::model {

void RegisterNodeKindClasses();

}  // namespace qv::model

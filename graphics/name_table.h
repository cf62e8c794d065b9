// The rows of a library's name table: an exported name and the variable its address goes to.
#pragma once

#include <span>
#include <type_traits>

struct CEntryPointRow {
  const char* name;
  void (*store)(void* address);  // null clears the variable
};

// The store of one variable: the address cast to the variable's own call type.
template <auto& Variable>
void StoreEntryPoint(void* address) {
  Variable = reinterpret_cast<std::remove_reference_t<decltype(Variable)>>(address);
}

// Fills every row's variable, in table order, with what `lookup` finds for its name (null when
// absent).
template <class Lookup>
void BindEntryPoints(std::span<const CEntryPointRow> rows, Lookup lookup) {
  for (const CEntryPointRow& row : rows) row.store(lookup(row.name));
}

inline void ClearEntryPoints(std::span<const CEntryPointRow> rows) {
  for (const CEntryPointRow& row : rows) row.store(nullptr);
}

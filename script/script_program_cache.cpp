// The script program cache over the identity-keyed hash table.
#include "script/script_program_cache.h"

CScriptProgram* CScriptProgramCache::Find(const pal::Guid& identity) const {
  const CTable::Node* node = m_table.Find(identity);
  return node ? node->value : nullptr;
}

void CScriptProgramCache::Enter(const pal::Guid& identity, CScriptProgram* program) {
  m_table.Insert(identity)->value = program;
}

void CScriptProgramCache::Remove(const pal::Guid& identity, const CScriptProgram* program) {
  const CTable::Node* node = m_table.Find(identity);
  if (node && node->value == program) m_table.Remove(identity);
}

CScriptProgramCache& GetScriptProgramCache() {
  static CScriptProgramCache cache;
  return cache;
}

// The one cache of loaded script programs by file identity.
#pragma once

#include "core/file_system.h"
#include "core/hash_table.h"
#include "platform/guid.h"

class CScriptProgram;

// 17 chains that never grow, nodes from blocks of ten; when the last entry goes, the bucket
// array and every node block are freed. The cache holds no reference to its programs.
class CScriptProgramCache {
 public:
  using CTable = CHashTable<pal::Guid, CScriptProgram*, CIdentityKeyTraits>;
  static constexpr int kBucketCount = 17;

  CScriptProgram* Find(const pal::Guid& identity) const;
  // Enters the program under the identity, or points the identity's entry at it.
  void Enter(const pal::Guid& identity, CScriptProgram* program);
  // Removes the identity's entry only when it points at this program.
  void Remove(const pal::Guid& identity, const CScriptProgram* program);

  int GetCount() const { return m_table.GetCount(); }
  // True while a bucket array or node block is held.
  bool HasStorage() const { return m_table.HasStorage(); }

 private:
  CTable m_table{kBucketCount};
};

static_assert(sizeof(CScriptProgramCache::CTable::Node) == 28, "next, bucket, identity, program");

CScriptProgramCache& GetScriptProgramCache();

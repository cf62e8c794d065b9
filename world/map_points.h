// The numbered points of a level: a hash map of 32-bit keys to packed 32-bit values, with its
// stored form.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"

// Nodes come from blocks of 10; a key's bucket is (key >> 4) modulo the bucket count, and a new
// node goes to the head of its bucket. Stored as the point count, then per point its key and
// value in bucket order; reading overwrites keys already present.
class CMapPointMap : public CSerializable {
 public:
  static constexpr int kBuckets = 17;
  static constexpr int kNodesPerBlock = 10;

  CMapPointMap() = default;
  ~CMapPointMap() override;
  int Save(CStream& stream) override;
  int Load(CStream& stream) override;

  int GetCount() const { return m_count; }
  // Stores the value, replacing the key's value when the key is present.
  void Set(uint32_t key, uint32_t value);
  // 1 with the key's value, else 0.
  int Find(uint32_t key, uint32_t* value) const;
  // Iteration: start with -1; each call reports one point and returns the iterator of the next,
  // 0 after the last (and at once on an empty map).
  intptr_t Next(intptr_t iterator, uint32_t* key, uint32_t* value) const;
  void RemoveAll();

 private:
  struct CNode {
    CNode* next;
    uint32_t bucket;
    uint32_t key;
    uint32_t value;
  };
  static uint32_t BucketOf(uint32_t key) { return (key >> 4) % kBuckets; }
  CNode* FindNode(uint32_t key) const;
  CNode* TakeNode();
  // The head of the first non-empty bucket from `bucket` on, or null.
  CNode* FirstFrom(uint32_t bucket) const;

  CNode** m_buckets = nullptr;  // made on the first insertion
  CNode* m_free = nullptr;
  CGrowableArray<CNode*> m_blocks;
  int32_t m_count = 0;
};

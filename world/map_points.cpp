// The numbered points of a level and their stored form.
#include "world/map_points.h"

#include <cstdlib>

#include "core/alloc.h"
#include "core/stream.h"
#include "world/stored_arrays.h"

CMapPointMap::~CMapPointMap() { RemoveAll(); }

void CMapPointMap::RemoveAll() {
  for (int i = 0; i < m_blocks.GetSize(); ++i) free(m_blocks[i]);
  m_blocks.SetSize(0, -1, 1);
  free(m_buckets);
  m_buckets = nullptr;
  m_free = nullptr;
  m_count = 0;
}

CMapPointMap::CNode* CMapPointMap::FindNode(uint32_t key) const {
  if (!m_buckets) return nullptr;
  for (CNode* node = m_buckets[BucketOf(key)]; node; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

CMapPointMap::CNode* CMapPointMap::TakeNode() {
  if (!m_free) {
    auto* block = static_cast<CNode*>(AllocZeroedArray(kNodesPerBlock, sizeof(CNode)));
    m_blocks.Add(block);
    for (int i = kNodesPerBlock - 1; i >= 0; --i) {
      block[i].next = m_free;
      m_free = &block[i];
    }
  }
  CNode* node = m_free;
  m_free = node->next;
  return node;
}

void CMapPointMap::Set(uint32_t key, uint32_t value) {
  if (CNode* node = FindNode(key)) {
    node->value = value;
    return;
  }
  if (!m_buckets) m_buckets = static_cast<CNode**>(AllocZeroedArray(kBuckets, sizeof(CNode*)));
  CNode* node = TakeNode();
  uint32_t bucket = BucketOf(key);
  *node = {m_buckets[bucket], bucket, key, value};
  m_buckets[bucket] = node;
  ++m_count;
}

int CMapPointMap::Find(uint32_t key, uint32_t* value) const {
  CNode* node = FindNode(key);
  if (!node) return 0;
  *value = node->value;
  return 1;
}

CMapPointMap::CNode* CMapPointMap::FirstFrom(uint32_t bucket) const {
  for (; m_buckets && bucket < kBuckets; ++bucket) {
    if (m_buckets[bucket]) return m_buckets[bucket];
  }
  return nullptr;
}

intptr_t CMapPointMap::Next(intptr_t iterator, uint32_t* key, uint32_t* value) const {
  CNode* node = iterator == -1 ? FirstFrom(0) : reinterpret_cast<CNode*>(iterator);
  if (!node) return 0;
  *key = node->key;
  *value = node->value;
  CNode* next = node->next ? node->next : FirstFrom(node->bucket + 1);
  return reinterpret_cast<intptr_t>(next);
}

int CMapPointMap::Save(CStream& stream) {
  stream.WriteDword(static_cast<uint32_t>(m_count));
  uint32_t key = 0, value = 0;
  for (intptr_t at = m_count ? -1 : 0; at;) {
    at = Next(at, &key, &value);
    stream.WriteDword(key).WriteDword(value);
  }
  return IsStreamGood(stream);
}

// The points are gathered aside first, so a count beyond the data changes nothing.
int CMapPointMap::Load(CStream& stream) {
  int32_t count = 0;
  if (!IsStreamGood(stream.ReadDword(count))) return 0;
  if (count < 0) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  CGrowableArray<uint32_t> pairs;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t key = 0, value = 0;
    if (!IsStreamGood(stream.ReadDword(key).ReadDword(value))) {
      stream.SetError(eStreamMisuse);
      return 0;
    }
    pairs.Add(key);
    pairs.Add(value);
  }
  // Set puts a new key at the head of its bucket, so the pairs go in from the last: the buckets
  // then hold their keys in the order saved, and a map loaded and saved again writes the same.
  for (int i = pairs.GetSize() - 2; i >= 0; i -= 2) Set(pairs[i], pairs[i + 1]);
  return 1;
}

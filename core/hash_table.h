// Chained hash tables whose nodes come from blocks of ten, as the file system's tables use them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "core/alloc.h"

// Traits give the lookup form of a key (Arg), its hash, the comparison of a stored key with it,
// and the stored key made from it. Each chain holds its newest node first. Freed nodes go to a
// free list; when the last entry goes, the bucket array and every node block are freed (the next
// insert makes a fresh bucket array of the same size).
template <class Key, class Value, class Traits>
class CHashTable {
 public:
  using Arg = typename Traits::Arg;
  static constexpr int kNodesPerBlock = 10;

  struct Node {
    Node* next;
    uint32_t bucket;
    Key key;
    Value value;
  };

  explicit CHashTable(int bucketCount) : m_bucketCount(bucketCount) {}
  ~CHashTable() { RemoveAll(); }
  CHashTable(const CHashTable&) = delete;
  CHashTable& operator=(const CHashTable&) = delete;

  // Sets the bucket count; only an empty table takes it.
  void InitHashTable(int bucketCount) {
    if (m_count != 0) return;
    free(m_buckets);
    m_buckets = nullptr;
    m_bucketCount = bucketCount;
  }

  int GetCount() const { return m_count; }
  // True while a bucket array or node block is held.
  bool HasStorage() const { return m_buckets != nullptr || m_blocks != nullptr; }
  int GetBucketCount() const { return m_bucketCount; }
  // The newest node of a bucket, for walks in table order.
  Node* GetBucketHead(int bucket) const { return m_buckets ? m_buckets[bucket] : nullptr; }

  Node* Find(Arg key) const {
    if (!m_buckets) return nullptr;
    for (Node* n = m_buckets[BucketOf(key)]; n; n = n->next) {
      if (Traits::Equal(n->key, key)) return n;
    }
    return nullptr;
  }

  // The key's node; a missing key is entered at the front of its chain with an empty value.
  Node* Insert(Arg key) {
    if (Node* found = Find(key)) return found;
    if (!m_buckets) m_buckets = static_cast<Node**>(AllocZeroedArray(m_bucketCount, sizeof(Node*)));
    uint32_t bucket = BucketOf(key);
    Node* node = new (TakeSlot()) Node{m_buckets[bucket], bucket, Traits::MakeKey(key), Value()};
    m_buckets[bucket] = node;
    ++m_count;
    return node;
  }

  // 1 when the key was there.
  int Remove(Arg key) {
    return RemoveFirst(key, [](const Value&) { return true; });
  }
  // Removes the key's node that holds this value, leaving other nodes of an equal key; 1 when
  // there was one.
  int RemoveEntry(Arg key, const Value& value) {
    return RemoveFirst(key, [&value](const Value& held) { return held == value; });
  }

 private:
  template <class Match>
  int RemoveFirst(Arg key, Match match) {
    if (!m_buckets) return 0;
    for (Node** link = &m_buckets[BucketOf(key)]; *link; link = &(*link)->next) {
      Node* node = *link;
      if (!Traits::Equal(node->key, key) || !match(node->value)) continue;
      *link = node->next;
      node->~Node();
      GiveSlot(node);
      if (--m_count == 0) FreeStorage();
      return 1;
    }
    return 0;
  }

 public:
  void RemoveAll() {
    for (int b = 0; m_buckets && b < m_bucketCount; ++b) {
      for (Node* n = m_buckets[b]; n;) {
        Node* next = n->next;
        n->~Node();
        n = next;
      }
    }
    m_count = 0;
    FreeStorage();
  }

  // Exchanges the contents (buckets, nodes and their blocks) of the two tables.
  void Swap(CHashTable& other) {
    std::swap(m_buckets, other.m_buckets);
    std::swap(m_bucketCount, other.m_bucketCount);
    std::swap(m_count, other.m_count);
    std::swap(m_free, other.m_free);
    std::swap(m_blocks, other.m_blocks);
  }

  // Visits every node in table order: buckets ascending, each chain newest first.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (int b = 0; m_buckets && b < m_bucketCount; ++b) {
      for (Node* n = m_buckets[b]; n; n = n->next) visit(*n);
    }
  }

 private:
  uint32_t BucketOf(Arg key) const { return Traits::Hash(key) % static_cast<uint32_t>(m_bucketCount); }

  void* TakeSlot() {
    if (!m_free) {
      CMemoryBlock* block = AllocBlock(m_blocks, kNodesPerBlock, sizeof(Node));
      auto* bytes = static_cast<uint8_t*>(block->Data());
      for (int i = kNodesPerBlock - 1; i >= 0; --i) GiveSlot(bytes + i * sizeof(Node));
    }
    void* slot = m_free;
    m_free = *static_cast<void**>(slot);
    return slot;
  }

  // A free slot keeps the link to the next free one in its first bytes.
  void GiveSlot(void* slot) {
    *static_cast<void**>(slot) = m_free;
    m_free = slot;
  }

  void FreeStorage() {
    free(m_buckets);
    m_buckets = nullptr;
    FreeBlockChain(m_blocks);
    m_free = nullptr;
  }

  Node** m_buckets = nullptr;
  int m_bucketCount;
  int m_count = 0;
  void* m_free = nullptr;
  CMemoryBlock* m_blocks = nullptr;
};

// The text table of the language files: text keys mapped to wide texts, and the translations
// looked up in it.
#pragma once

#include "core/hash_table.h"
#include "core/name_hash.h"
#include "core/str.h"

// Keys compare without regard to case. Texts are shared by reference with whoever asks.
class CTextMap {
 public:
  using CTable = CHashTable<CNarrowStr, CWideStr, CNameKeyTraits>;
  static constexpr int kInitialBucketCount = 17;

  CTextMap() : m_table(kInitialBucketCount) {}

  // Sets the bucket count; only an empty table takes it.
  void InitHashTable(int bucketCount) { m_table.InitHashTable(bucketCount); }
  // An existing key (in any letter case) gets the new text; a new key a new node at the front
  // of its bucket.
  void SetAt(const char* key, const CWideStr& text) { m_table.Insert(key)->value = text; }
  // The key's text, or null.
  const CWideStr* Lookup(const char* key) const {
    const CTable::Node* node = m_table.Find(key);
    return node ? &node->value : nullptr;
  }
  void RemoveAll() { m_table.RemoveAll(); }
  int GetCount() const { return m_table.GetCount(); }
  const CTable& GetTable() const { return m_table; }

 private:
  CTable m_table;
};

// The program's text table, made empty with 17 buckets on first use and ended at exit.
CTextMap& GetTextMap();
void DestroyTextMap();

// 1 when the table has the key: out shares its text. Otherwise 0: out gets the key converted to
// wide text, and that text is entered under the key, so later look-ups find it. The translation
// hook once a language is loaded.
int TranslateTo(CWideStr& out, const char* key);
// The key's text in the table, entered first as TranslateTo does when missing; valid while the
// table holds the entry.
const char16_t* TranslateKey(const char* key);
// 1 and the text when the table has the key; else 0 and the empty text (nothing is entered).
int LookupTranslation(CWideStr& out, const char* key);
int HasTranslation(const char* key);

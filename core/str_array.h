// Arrays of string handles, and the splitting of text into them.
#pragma once

#include "core/array.h"
#include "core/str.h"

// Sets n handles to null without releasing them.
template <class Str>
void ZeroStrings(Str* elements, int n) {
  if (n > 0) memset(static_cast<void*>(elements), 0, sizeof(Str) * n);
}

// For each index: releases the destination handle and shares the source handle's buffer.
template <class Str>
void AssignStrings(Str* destination, const Str* source, int n) {
  for (int i = 0; i < n; ++i) destination[i] = source[i];
}

// Releases n handles and sets them to null.
template <class Str>
void ReleaseStrings(Str* elements, int n) {
  for (int i = 0; i < n; ++i) CStrBuffer::Release(elements[i].GetBuffer());
  ZeroStrings(elements, n);
}

struct CStrElements {
  template <class Str>
  static void Release(Str* elements, int n) {
    ReleaseStrings(elements, n);
  }
};

template <class Str>
class CStrArray : public CArrayBase<Str, CStrElements> {};

class CNarrowStrArray : public CStrArray<CNarrowStr> {
 public:
  CNarrowStrArray() = default;
  // An array of the pieces of the text between separators.
  CNarrowStrArray(const char* text, char separator) { Split(0, text, separator); }

  // The element count, the grow step, then every element as a string.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  // Inserts the pieces of the text between separators at the position, in order (empty pieces
  // included); returns how many were inserted, 0 for a null or empty text.
  int Split(int position, const char* text, char separator);
};

class CWideStrArray : public CStrArray<CWideStr> {
 public:
  CWideStrArray() = default;
  CWideStrArray(const char16_t* text, char16_t separator) { Split(0, text, separator); }

  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  int Split(int position, const char16_t* text, char16_t separator);
};

// Splitting text into string arrays.
#include "core/str_array.h"

namespace {

// The loop also runs on the terminator, so the last piece is stored by the same branch as the
// others: "a,,b" split at commas gives "a", "" and "b", and "a," gives "a" and an empty piece.
template <class Array, class Char>
int SplitInto(Array& array, int position, const Char* text, Char separator) {
  if (!text || !*text) return 0;
  int inserted = 0;
  const Char* piece = text;
  for (const Char* p = text;; ++p) {
    if (*p == separator || *p == 0) {
      array.InsertAt(position + inserted, typename Array::Element(piece, static_cast<int>(p - piece)));
      ++inserted;
      if (*p == 0) break;
      piece = p + 1;
    }
  }
  return inserted;
}

}  // namespace

int CNarrowStrArray::Split(int position, const char* text, char separator) {
  return SplitInto(*this, position, text, separator);
}

int CWideStrArray::Split(int position, const char16_t* text, char16_t separator) {
  return SplitInto(*this, position, text, separator);
}

// The text flags word that goes with every GUI text: alignment, wrapping, tags, edit mode and
// the two scroll offsets.
#pragma once

#include <cstdint>

constexpr uint32_t kTextTop = 0x001;
constexpr uint32_t kTextBottom = 0x002;
constexpr uint32_t kTextLeft = 0x004;
constexpr uint32_t kTextRight = 0x008;
constexpr uint32_t kTextWordWrap = 0x010;
constexpr uint32_t kTextNoMnemonic = 0x020;
constexpr uint32_t kTextTags = 0x040;
constexpr uint32_t kTextLineFeedOrdinary = 0x080;
constexpr uint32_t kTextEditMode = 0x100;

inline int TextScrollX(uint32_t flags) { return static_cast<int>((flags >> 12) & 0x3FF); }
inline int TextScrollY(uint32_t flags) { return static_cast<int>((flags >> 22) & 0x3FF); }
// Tags are read only with the tags flag and outside edit mode.
inline bool TextTagsOn(uint32_t flags) { return (flags & (kTextTags | kTextEditMode)) == kTextTags; }
// "&" marks the next character unless switched off or in edit mode.
inline bool TextMnemonicsOn(uint32_t flags) { return !(flags & (kTextNoMnemonic | kTextEditMode)); }

// The Win32 window style bits the toolkit's controls and templates read.
#pragma once

#include <cstdint>

constexpr uint32_t kWsPopup = 0x80000000;  // controls: the rectangle is in pixels
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsMinimize = 0x20000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsMaximize = 0x01000000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWsDlgFrame = 0x00400000;
constexpr uint32_t kWsVScroll = 0x00200000;
constexpr uint32_t kWsHScroll = 0x00100000;
constexpr uint32_t kWsSysMenu = 0x00080000;
constexpr uint32_t kWsThickFrame = 0x00040000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
// A control shown at once, its rectangle in pixels.
constexpr uint32_t kWsShownInPixels = kWsPopup | kWsVisible;
constexpr uint32_t kWsMaximizeBox = 0x00010000;

// The window-frame sizes of the desktop that template rectangles are inset by.
#pragma once

constexpr int kSystemFrameX = 4;   // sizing frame, left and right
constexpr int kSystemFrameY = 4;   // sizing frame, top and bottom
constexpr int kSystemBorderX = 1;  // thin border, left and right
constexpr int kSystemBorderY = 1;  // thin border, top and bottom

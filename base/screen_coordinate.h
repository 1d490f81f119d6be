#pragma once

// The farthest that a drawn thing's position lies from the window's corner, in pixels: far
// beyond any screen, and far enough inside an int that a window's size, a child's offset and a
// frame line can be added to it.
inline constexpr int kScreenLimit = 1 << 24;

// A screen position of any value that a projection or the peer's numbers give: truncated toward
// zero, as a conversion to int is, and held within ±kScreenLimit. Not a number gives
// -kScreenLimit, off the screen.
int ScreenCoordinate(double value);

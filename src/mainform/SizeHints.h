#pragma once

#include <QString>

// The Russian word for "pixel" in the form that follows the number n.
QString pixelWord(int n);
// The two-line hint of a panel picture area of `width` x `height` pixels; the lines are
// separated by a carriage return.
QString allowedSizeHint(int width, int height);

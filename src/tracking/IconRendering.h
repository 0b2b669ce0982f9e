#pragma once

#include "tracking/Monitor.h"

#include <QIcon>
#include <QImage>
#include <QPalette>

// The two image operations behind the tray icon and the settings preview.

// Color returns the image itself; GrayScale removes all colour (luminance weights);
// BlackAndWhite then reduces each channel to two levels. Keeps size and device pixel ratio.
// An image that yields no bitmap comes back unchanged.
QImage applyIconFilter(const QImage& image, Monitor::IconFilter filter);

// None: the image as it is. Square: a 22 x 22 icon with a rounded frame (inset 0.75, radius
// 5.5, line 1.5, the palette's window text colour at alpha 0.7), painted at whatever size and
// resolution it is drawn; the image sits inset by 2. A palette switch needs a new icon: the
// caller hands in the palette of the moment.
QIcon frameIcon(const QImage& image, Monitor::IconFrame frame, const QPalette& palette);

// The colour frameIcon draws the frame in.
QColor frameColour(const QPalette& palette);

inline constexpr int kFramedIconSize = 22;

#pragma once

#include "tracking/Monitor.h"

#include <QIcon>
#include <QImage>

// The two image operations behind the tray icon and the settings preview.

// Color returns the image itself; GrayScale removes all colour (luminance weights);
// BlackAndWhite then reduces each channel to two levels. Keeps size and device pixel ratio.
// An image that yields no bitmap comes back unchanged.
QImage applyIconFilter(const QImage& image, Monitor::IconFilter filter);

// None: the image as it is. Square: a 22 x 22 icon whose rounded frame (inset 0.75, radius
// 5.5, line 1.5, the palette's text colour at alpha 0.7) is painted each time it is drawn, so it
// follows a light or dark palette; the image sits inset by 2.
QIcon frameIcon(const QImage& image, Monitor::IconFrame frame);

inline constexpr int kFramedIconSize = 22;

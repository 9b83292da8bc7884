// The angle of the point (x, y) from the x axis, in [0, 2 pi) (common/zatan2.cpp). Note
// the order of the arguments: x first, unlike std::atan2.
#pragma once

double zatan2(double x, double y);

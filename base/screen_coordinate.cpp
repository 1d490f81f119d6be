#include "base/screen_coordinate.h"

int ScreenCoordinate(double value) {
    // Written so that not a number fails the first test.
    if (!(value > -kScreenLimit))
        return -kScreenLimit;
    if (value > kScreenLimit)
        return kScreenLimit;
    return static_cast<int>(value);
}

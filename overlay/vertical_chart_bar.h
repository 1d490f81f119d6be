#pragma once

#include "overlay/chart_bar.h"

// A vertical chart's columns hold what a horizontal chart's rows hold, turned upright.
using VerticalChartSquare = ChartSquare;
using VerticalChartBar = ChartBar;

#pragma once

// Figures of one run, printed after the run's table by the main of ratio_main.cpp. Where a
// benchmark is repeated, each figure takes the median of the repetitions.

#include <string>

// What a ratio should keep to: a most, a least, or nothing (a figure reported beside the others).
enum class Bound { AtMost, AtLeast, None };

// The real time per iteration of the benchmarks whose names begin with numerator (their mean),
// over the same of denominator, printed with its bound (limit is not looked at for None).
struct Ratio {
    Ratio(std::string title, std::string numerator, std::string denominator, double limit,
          Bound bound = Bound::AtMost);
};

// A counter of the benchmark of that name, printed with the most it should be and its unit.
struct Figure {
    Figure(std::string title, std::string benchmark, std::string counter, double most,
           std::string unit = "");
};

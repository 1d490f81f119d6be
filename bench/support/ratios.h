#pragma once

// Figures of one run, printed after the run's table by the main of ratio_main.cpp. Where a
// benchmark is repeated, each figure takes the median of the repetitions.

#include <string>

// The real time per iteration of the benchmarks whose names begin with numerator (their mean),
// over the same of denominator, printed with the most it should be.
struct Ratio {
    Ratio(std::string title, std::string numerator, std::string denominator, double most);
};

// A counter of the benchmark of that name, printed with the most it should be and its unit.
struct Figure {
    Figure(std::string title, std::string benchmark, std::string counter, double most,
           std::string unit = "");
};

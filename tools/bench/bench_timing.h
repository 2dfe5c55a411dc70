// Timing for the benchmark programs: wall time of one call, and the median of several.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tavik::bench {

template <typename F>
double Milliseconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace tavik::bench

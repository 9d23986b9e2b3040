// The limit of a list as a run of its own: the rows of a monoclinic cell
// (P, 2/m) found and put in the order of the loops that find them, untimed;
// then, timed, sorted whole by the list's sort (reflections::sort) and
// written as `xtalcalc -c 'mono A B C BETA' --dmin D --tsv` writes them
// (which sorts each shell of d as it finds it), through std::cout
// unsynchronized as xtalcalc's is,
// to what standard output is. Prints the seconds of the sort and the writing
// on standard error. Usage: xtalcalc_limit A B C BETA D
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <tuple>
#include <vector>

#include "reflections/listing.hpp"
#include "reflections/reflections.hpp"

int main(int argc, char** argv) {
  namespace reflections = xtalcalc::reflections;
  if (argc != 6) {
    std::fprintf(stderr, "usage: xtalcalc_limit A B C BETA D\n");
    return 2;
  }
  std::ios_base::sync_with_stdio(false);
  const double deg = 3.14159265358979323846 / 180;
  const double a = std::atof(argv[1]), b = std::atof(argv[2]), c = std::atof(argv[3]), beta = std::atof(argv[4]);
  const reflections::Cell cell{a, b, c, 90 * deg, beta * deg, 90 * deg, xtalcalc::lattice::System::monoclinic};
  reflections::List list = reflections::list(cell, 'P', std::atof(argv[5]));
  if (!list.problem.empty()) {
    std::fprintf(stderr, "xtalcalc_limit: %s\n", list.problem.c_str());
    return 2;
  }
  std::sort(list.rows.begin(), list.rows.end(), [](const reflections::Reflection& x, const reflections::Reflection& y) {
    return std::tie(x.h, x.k, x.l) < std::tie(y.h, y.k, y.l);
  });
  const auto start = std::chrono::steady_clock::now();
  reflections::sort(list.rows);
  const reflections::Written written = reflections::write(std::cout, list, std::nan(""), true);
  const auto end = std::chrono::steady_clock::now();
  if (!written.problem.empty()) {
    std::fprintf(stderr, "xtalcalc_limit: %s\n", written.problem.c_str());
    return 2;
  }
  std::fprintf(stderr, "%.6f\n", std::chrono::duration<double>(end - start).count());
}

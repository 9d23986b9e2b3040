// A list of reflections for the tests and the bench, from the arguments
// SYSTEM CENTERING D a b c alpha beta gamma [LAMBDA] (degrees; each system
// reads what it leaves free), written tab-separated to standard output.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "reflections.hpp"
#include "listing.hpp"
#include "two_theta.hpp"

int main(int argc, char** argv) {
  if (argc != 10 && argc != 11) {
    std::fprintf(stderr, "usage: %s SYSTEM CENTERING D a b c alpha beta gamma [LAMBDA]\n", argv[0]);
    return 2;
  }
  const double deg = 3.141592653589793 / 180;
  const auto number = [&](int i) { return std::strtod(argv[i], nullptr); };
  const reflections::Cell cell{number(4), number(5), number(6), number(7) * deg, number(8) * deg, number(9) * deg,
                               argv[1][0]};
  const double lambda = argc == 11 ? number(10) : std::nan("");
  reflections::List list = reflections::list(cell, argv[2][0], number(3));
  if (!list.problem.empty()) {
    std::fprintf(stderr, "%s\n", list.problem.c_str());
    return 1;
  }
  if (!std::isnan(lambda)) reflections::drop_unreachable(list, lambda);
  std::ios::sync_with_stdio(false);
  const std::string problem = reflections::write(std::cout, list, lambda, true).problem;
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  return problem.empty() ? 0 : 2;
}

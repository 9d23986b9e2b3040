// What the tests share: exact angles and the tolerances they use, the two
// angle calculations, and which C++ library reads the answers.
#ifndef XTALCALC_TESTS_SUPPORT_HPP_
#define XTALCALC_TESTS_SUPPORT_HPP_

#include <cmath>
#include <cstdint>
#include <ostream>

namespace test {

using i16 = std::int16_t;

constexpr double pi = 3.14159265358979323846;

// A closed formula evaluated in a few dozen roundings stays well within this
// of the exact value; a wrong operator or term is off by far more.
constexpr double rel_tol = 1e-14;

struct Cell {
  double a, b, c, alpha, beta, gamma;
};

// A cell of one crystal system, with the system's menu character.
struct SystemCell {
  char system;
  Cell cell;
};

using AngleFn = double (*)(double, double, double, double, double, double,
                           i16, i16, i16, i16, i16, i16, char);
struct Calculation {
  const char* name;
  AngleFn fn;
};
// Shown by its name in the names of the tests, not by its bytes, which hold
// addresses that change from build to build.
inline void PrintTo(const Calculation& c, std::ostream* os) { *os << c.name; }

// libstdc++ and libc++ read some odd numbers differently.
#ifdef _LIBCPP_VERSION
constexpr bool libcxx = true;
#else
constexpr bool libcxx = false;
#endif

}  // namespace test

#endif

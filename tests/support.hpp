// What the tests share: exact angles and the tolerances they use, cells as
// typed, the two angle calculations, and which C++ library reads the answers.
#ifndef XTALCALC_TESTS_SUPPORT_HPP_
#define XTALCALC_TESTS_SUPPORT_HPP_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "lattice/lattice.hpp"

// The rooms by their short names, as the tests name them.
namespace xtalcalc::reflections {}
namespace lattice = xtalcalc::lattice;
namespace reflections = xtalcalc::reflections;

namespace test {

using i16 = std::int16_t;

constexpr double pi = 3.14159265358979323846;

// A closed formula evaluated in a few dozen roundings stays well within this
// of the exact value; a wrong operator or term is off by far more.
constexpr double rel_tol = 1e-14;

struct Cell {
  double a, b, c, alpha, beta, gamma;
};

// A cell as typed: edges, and angles in degrees where the system asks for
// them (0 where it implies them, and for the edges it implies).
struct Typed {
  char system;
  double a, b, c, alpha, beta, gamma;
};

// The arguments for a typed cell: the implied edges and angles as the
// dialogue sets them, and the typed angles (degrees × pi_used) / 180.
inline Cell held(const Typed& t, double pi_used) {
  const double right = 1.570796, a = t.a;
  const auto radians = [&](double degrees) { return (degrees * pi_used) / 180; };
  switch (t.system) {
    case '1': return {a, a, a, right, right, right};
    case '2': return {a, a, t.c, right, right, right};
    case '3': return {a, t.b, t.c, right, right, right};
    case '4': return {a, a, t.c, right, right, 2.094395};
    case '5': return {a, a, a, radians(t.alpha), radians(t.alpha), radians(t.alpha)};
    case '6': return {a, t.b, t.c, right, radians(t.beta), right};
  }
  return {a, t.b, t.c, radians(t.alpha), radians(t.beta), radians(t.gamma)};
}

// Within 1e-8 of the exact value, which leaves the sixth digit right; NaN
// where the exact value is NaN, for a case that must be refused.
inline ::testing::AssertionResult close(double x, double exact) {
  if (std::isnan(exact) ? std::isnan(x) : std::fabs(x - exact) <= 1e-8 * std::fabs(exact))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << x << " (exact " << exact << ", off by " << (x - exact) / exact << ")";
}

// Whether a long text is the one expected, where it is not told by its size
// and its first difference rather than whole.
inline ::testing::AssertionResult same_bytes(const std::string& text, const std::string& expected) {
  if (text == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << text.size() << " bytes, not " << expected.size() << "; from byte " << at
                                       << ": '" << text.substr(at, 80) << "', not '" << expected.substr(at, 80) << "'";
}

// The paragraph of `text` that begins with `start`, up to the blank line
// after it; empty where no paragraph begins so.
inline std::string paragraph(const std::string& text, const std::string& start) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\n\n", at), text.size());
    if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
    at = end + 2;
  }
  return "";
}

// The library's calculations with the cell spread out as the tables of the
// tests hold it, the system by its menu character.
inline lattice::Cell cell_of(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  return {a, b, c, alpha, beta, gamma, lattice::System(system)};
}
inline double spacing(double a, double b, double c, double alpha, double beta, double gamma, i16 h, i16 k, i16 l,
                      char system) {
  return lattice::spacing(cell_of(a, b, c, alpha, beta, gamma, system), h, k, l);
}
inline lattice::Spacing bounded_spacing(double a, double b, double c, double alpha, double beta, double gamma, i16 h,
                                        i16 k, i16 l, char system) {
  return lattice::bounded_spacing(cell_of(a, b, c, alpha, beta, gamma, system), h, k, l);
}
inline lattice::SpacingCell spacing_cell(double a, double b, double c, double alpha, double beta, double gamma,
                                         char system) {
  return lattice::spacing_cell(cell_of(a, b, c, alpha, beta, gamma, system));
}
inline double planar_angle(double a, double b, double c, double alpha, double beta, double gamma, i16 h1, i16 k1,
                           i16 l1, i16 h2, i16 k2, i16 l2, char system) {
  return lattice::planar_angle(cell_of(a, b, c, alpha, beta, gamma, system), h1, k1, l1, h2, k2, l2);
}
inline double zonal_angle(double a, double b, double c, double alpha, double beta, double gamma, i16 u1, i16 v1,
                          i16 w1, i16 u2, i16 v2, i16 w2, char system) {
  return lattice::zonal_angle(cell_of(a, b, c, alpha, beta, gamma, system), u1, v1, w1, u2, v2, w2);
}
inline double normal_angle(double a, double b, double c, double alpha, double beta, double gamma, i16 h, i16 k, i16 l,
                           i16 u, i16 v, i16 w, char system) {
  return lattice::normal_angle(cell_of(a, b, c, alpha, beta, gamma, system), h, k, l, u, v, w);
}
inline double volume(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  return lattice::volume(cell_of(a, b, c, alpha, beta, gamma, system));
}
inline lattice::ReciprocalCell reciprocal_cell(double a, double b, double c, double alpha, double beta, double gamma,
                                               char system) {
  return lattice::reciprocal_cell(cell_of(a, b, c, alpha, beta, gamma, system));
}
inline double length(double a, double b, double c, double alpha, double beta, double gamma, i16 u, i16 v, i16 w,
                     char system) {
  return lattice::length(cell_of(a, b, c, alpha, beta, gamma, system), u, v, w);
}
inline bool cell_exists(double alpha, double beta, double gamma, char system) {
  return lattice::cell_exists(cell_of(1, 1, 1, alpha, beta, gamma, system));
}
inline bool edges_comparable(double a, double b, double c, char system) {
  return lattice::edges_comparable(cell_of(a, b, c, 0, 0, 0, system));
}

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

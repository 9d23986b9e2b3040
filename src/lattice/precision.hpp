// The machinery that keeps the lattice's results to six digits, beside the
// formulas that use it: the relative error that a result may carry and how a
// sum's rounding is bounded, the scaling of the edges, the angle from its
// cosine or its sine, the margins of a thin triclinic cell, and the
// Cartesian frame of a nearly flat monoclinic cell.
//
// Every result is within 1e-8 of its exact value on the arguments as given,
// or NaN: 1e-8 leaves the sixth significant digit right unless the exact
// value lies within 1e-8 of halfway between two six-digit numbers. Where a
// formula's terms may cancel, its rounding is bounded by the magnitudes of
// its terms (`rounding`), and the result is taken only where that bound holds.
#ifndef XTALCALC_LATTICE_PRECISION_HPP_
#define XTALCALC_LATTICE_PRECISION_HPP_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "lattice/cell.hpp"
#include "lattice/units.hpp"

namespace xtalcalc::lattice {
namespace detail {

using i16 = std::int16_t;
using i64 = std::int64_t;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double eps = std::numeric_limits<double>::epsilon();

// 2pi as the sum of two doubles, for the margin of the angles from 360 degrees.
constexpr double two_pi_hi = 6.283185307179586, two_pi_lo = 2.4492935982947064e-16;

// 2pi/3 as the sum of two doubles, for the distance of a rhombohedral alpha from 120 degrees.
constexpr double two_thirds_pi_hi = 2.0943951023931957, two_thirds_pi_lo = -2.144163532902182e-16;
constexpr double min_normal = std::numeric_limits<double>::min();

// x², as a product: std::pow(x, 2.0) may round otherwise without optimisation.
inline double square(double x) { return x * x; }

// Whether the angles (radians) admit a cell of the system. Only two systems
// can fail: the triclinic when the angles are flat (one is the sum of the
// other two, or the three make 360 degrees) or beyond, up to a margin of
// 1e-12 radians, far above the rounding of angles typed flat and far below
// any real cell; and the rhombohedral when cos alpha <= -1/2.
bool cell_exists(double alpha, double beta, double gamma, System system);

// Whether the edges that the system reads lie within a factor of 1e50 of one
// another, as every calculation needs but the cubic angles, which read none.
bool edges_comparable(double a, double b, double c, System system);

// The relative error that a result may carry, and whether a bound holds it.
constexpr double held_error = 1e-8;
inline bool holds(double error) { return error <= held_error; }  // false for NaN

// A bound on the relative rounding error of a short sum whose terms, each of
// a few roundings, have magnitudes adding up to `size`: 16 ulps of the size.
inline double rounding(double sum, double size) { return size == 0 ? 0 : 16 * eps * size / std::fabs(sum); }

// x + y = s + e exactly (Knuth's two-sum).
inline double two_sum(double x, double y, double& e) {
  const double s = x + y, z = s - x;
  e = (x - (s - z)) + (y - z);
  return s;
}

// Veltkamp's halves of z: hi + lo = z exactly, each of 26 bits or fewer, so
// that the product of two halves is exact (z within 2^±900).
inline void split(double z, double& hi, double& lo) {
  const double t = 134217729.0 * z;  // 2^27 + 1
  hi = t - (t - z), lo = z - hi;
}

// Whether x·y is p exactly: Dekker's product, from Veltkamp's halves of x and
// y, gives the rounding error of x·y exactly (x, y and x·y within 2^±900).
inline bool exact_product(double x, double y, double p) {
  double xh, xl, yh, yl;
  split(x, xh, xl), split(y, yh, yl);
  const double q = x * y;
  return q == p && ((xh * yh - q) + xh * yl + xl * yh) + xl * yl == 0;
}

// The edges that a system's formulas read: a alone in the cubic and
// rhombohedral cells, a and c in the tetragonal and hexagonal ones.
struct EdgeRange {
  double least, most;
};
inline EdgeRange edge_range(double a, double b, double c, System system) {
  if (system == System::cubic || system == System::rhombohedral) b = a, c = a;
  if (system == System::tetragonal || system == System::hexagonal) b = a;
  return {std::min({a, b, c}), std::max({a, b, c})};
}

// Every formula is homogeneous in the edges, so they are divided by the power
// of two 2^e just above the largest edge, exactly, and d is multiplied by it
// again: then no power of an edge leaves the range of doubles, at any scale.
// Edges from 2^-64 to 2^64 need nothing: no power of them that the formulas
// form comes near the ends of the range, and the scaling, being exact, would
// change no bit. Returns e.
inline int scale_edges(double& a, double& b, double& c, System system) {
  const EdgeRange r = edge_range(a, b, c, system);
  if (r.least >= 0x1p-64 && r.most <= 0x1p64) return 0;
  int e = 0;
  if (std::isfinite(r.most)) std::frexp(r.most, &e);
  a = std::ldexp(a, -e), b = std::ldexp(b, -e), c = std::ldexp(c, -e);
  return e;
}

// A value with a bound on its relative error.
struct Bounded {
  double value, error;
};

// The product of the factors times 2^e, rounded into the doubles only at the
// end: each partial product is brought back to [0.5, 1) by its exact power of
// two, so that none overflows or underflows on the way.
inline double product(int e, std::initializer_list<double> factors) {
  double m = 1;
  for (double x : factors) {
    int ex, em;
    m = std::frexp(m * std::frexp(x, &ex), &em);
    e += ex + em;
  }
  return std::ldexp(m, e);
}

// The integer cross product of two index triples: zero exactly when they are
// parallel. Each component is below 2^31 in magnitude, exact as a double.
struct Cross {
  double n1, n2, n3;
};
inline Cross cross(i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  return {double(i64{y1} * z2 - i64{z1} * y2), double(i64{z1} * x2 - i64{x1} * z2),
          double(i64{x1} * y2 - i64{y1} * x2)};
}

// The angle whose cosine is `cosine`, computed with an absolute error of at
// most `error`. acos turns that error into error/sin of the angle, which for
// a small angle is error/angle²: where that is too much for six digits, as
// for nearly parallel pairs, the angle is taken with its sine too, as
// atan2(sine, cosine): `sine` gives it from the integer cross product of the
// two triples, so parallel and opposite triples give exactly 0 and pi, and a
// cosine that rounding carried past ±1 still gives the angle.
// NaN where neither holds six digits, and for the triple 0 0 0 (0/0).
template <class SineOf>
double angle(double cosine, double error, i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2, SineOf sine) {
  const double theta = std::acos(cosine);
  // Where |cos| <= 0.99, angle·sin(angle) is at least 0.0199.
  if (std::fabs(cosine) <= 0.99 ? holds(51 * error) : holds(error / (theta * std::sqrt(1 - cosine * cosine))))
    return theta;
  const Bounded s = sine(cross(h1, k1, l1, h2, k2, l2));
  return holds(s.error + error) ? std::atan2(s.value, cosine) : nan;
}

// The relative error of theta = atan2(y, x) where y and x carry relative
// errors adding up to E: dtheta = sin theta cos theta (dy/y - dx/x), so that
// near 0 theta errs as y does, and near pi/2 and pi ever less; 1/(1 - E)²
// bounds the derivative over the whole interval, and atan2 adds 2 ulps. NaN
// for E of 1 or more, and 0/0 is NaN too but at theta = 0 with y exact.
inline double atan2_error(double theta, double E) {
  if (!(E < 1)) return nan;
  const double spread = E / ((1 - E) * (1 - E)) * std::fabs(std::sin(theta) * std::cos(theta));
  return spread == 0 ? 2 * eps : spread / theta + 2 * eps;
}

// A bound on the absolute error of the cosine N / length, length being
// sqrt(Q1·Q2), from the magnitudes of the terms of N, Q1 and Q2.
double cosine_error(double cosine, double length, double N_size, double Q1, double Q1_size, double Q2,
                    double Q2_size);

// The cosine's error in a system whose squared lengths have no negative
// term: N's terms add up to at most twice sqrt(Q1·Q2) in magnitude.
constexpr double positive_form_error = 64 * eps;

// How far the angles of a triclinic cell are from flat, halved: the
// half-margins s - alpha, s - beta, s - gamma and pi - s, s the half-sum of
// the angles, all positive for a cell, and adding up to pi. Each keeps its
// digits however small it is: the rounding of the first sum is added back,
// and 2pi is taken in two parts. An angle past pi, as 179.99999 degrees
// becomes with pi as 3.141593, is the cell's angle 2pi - x, in two parts too:
// the formulas see only its cosine and squared sine.
struct Margins {
  double alpha, beta, gamma, sum;
};
Margins margins(double alpha, double beta, double gamma);

// The sines of the four half-margins. One of them may lie near pi, as pi - s
// does when the angles are small: its sine is then taken from the other
// three, which add up to pi less it, so that it keeps its digits too.
Margins margin_sines(double alpha, double beta, double gamma);

// 1 - cos²alpha - cos²beta - cos²gamma + 2 cos alpha cos beta cos gamma: the
// squared volume of the cell with unit edges, as the triclinic formulas use
// it. Its terms, of magnitudes adding up to at most 6, cancel in a thin cell;
// where that costs digits it is taken from the margins instead, as
// 4 sin(s) sin(s - alpha) sin(s - beta) sin(s - gamma), s the half-sum of the
// angles, whose factors cannot cancel.
Bounded unit_volume2(double alpha, double beta, double gamma, double ca, double cb, double cg);

// What the triclinic reciprocal metric takes from the angles: the squared
// sines, and the differences cos alpha cos beta - cos gamma (for gamma, and
// so on), each difference with the magnitudes of what it was computed from.
struct AngleTerms {
  double ca, cb, cg;
  double sa2, sb2, sg2;  // sin²alpha, sin²beta, sin²gamma
  // cos beta cos gamma - cos alpha, cos gamma cos alpha - cos beta, cos alpha cos beta - cos gamma
  double da, db, dg;
  double da_size, db_size, dg_size;
};
AngleTerms angle_terms(double alpha, double beta, double gamma);
// The same in a thin cell, where the differences cancel: they are taken from
// the margins instead, cos beta cos gamma - cos alpha = sin(s - beta) sin(s - gamma)
// - sin(s) sin(s - alpha), s the half-sum of the angles, whose products are
// as small as the difference.
AngleTerms thin_angle_terms(AngleTerms t, double alpha, double beta, double gamma);

// A sum and the magnitudes of its terms added up.
struct Sum {
  double value, size;
};

// A monoclinic cell with beta within about half a degree of 0 or 180, where
// the terms of the formulas as written, each of order 1/sin²beta, cancel, is
// taken in a Cartesian frame that halves beta: a and c lie at beta/2 on
// either side of one axis. No term can cancel there but within the sums
// h/a ± l/c and ua ± wc, which costs a result at most 3 ulps/sin(beta/2) or
// 3 ulps/cos(beta/2): the frame cannot hold six digits when either is below
// 5e-8, beta within 6e-6 degrees of 0 or 180, and the cell is then taken in
// its form as written, bounded by its terms (the rows of EdgeOfDomain at beta
// 1e-6 and 5.5e-6 degrees).
// sin²beta below which the frame is used: the formulas as written hold six
// digits down to it and well below, and a search of 300,000 monoclinic cells
// found no result that moves by 1e-9 when it is moved by a factor of 10.
constexpr double monoclinic_oblique = 1e-4;
struct Vector {
  double x, y, z;
};
inline double dot(Vector p, Vector q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
struct HalfAngle {
  double sh, ch;  // sin(beta/2) and |cos(beta/2)|
  bool holds() const { return std::fmin(sh, ch) >= 5e-8; }
};
inline HalfAngle half_angle(double beta) { return {std::sin(0.5 * beta), std::fabs(std::cos(0.5 * beta))}; }
// The reciprocal-lattice vector of (h k l): 1/d² = (h/a + l/c)²/(4cos²(beta/2))
// + (h/a - l/c)²/(4sin²(beta/2)) + k²/b².
inline Vector reciprocal(HalfAngle f, double a, double b, double c, double h, double k, double l) {
  return {(h / a + l / c) / (2 * f.ch), (h / a - l / c) / (2 * f.sh), k / b};
}
// The lattice vector [u v w].
inline Vector direct(HalfAngle f, double a, double b, double c, double u, double v, double w) {
  return {(u * a + w * c) * f.ch, (w * c - u * a) * f.sh, v * b};
}

// What the rhombohedral formulas take from alpha, in forms that cannot
// cancel: 1 - cos alpha as 2 sin²(alpha/2), and 1 + 2cos alpha, which
// vanishes at 120 degrees, as 4 sin(alpha/2 + pi/3) sin((2pi/3 - alpha)/2),
// with 2pi/3 in two parts, so that the difference keeps its digits (exact,
// by Sterbenz's lemma, from 60 degrees on, and at most a rounding of 2 below).
// Both hold however near alpha is to 0 or 120 degrees, while 1 - cos alpha is
// a normal double: alpha above 2.1e-154 radians.
struct RhombohedralAngle {
  double ca, sh, f;  // cos alpha, sin(alpha/2), 1 + 2cos alpha
  bool holds() const { return 2 * sh * sh >= min_normal; }
};
inline RhombohedralAngle rhombohedral_angle(double alpha) {
  const double delta = (two_thirds_pi_hi - alpha) + two_thirds_pi_lo;
  return {std::cos(alpha), std::sin(0.5 * alpha),
          4 * std::sin(0.5 * alpha + 0.5 * two_thirds_pi_hi) * std::sin(0.5 * delta)};
}

}  // namespace detail
}  // namespace xtalcalc::lattice

#endif

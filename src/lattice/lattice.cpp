// One closed formula per crystal system for each calculation.
//
// A sum of index products is formed in 64-bit integers, exact for any 16-bit
// indices, and converted to double as a whole: double(i64{h} * h + ...).
// Any other index enters a product as a double by itself. Products and sums
// run left to right as written; the compiler must not contract them into
// fused multiply-adds (-ffp-contract=off).
#include "lattice.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lattice {

namespace {

using i16 = std::int16_t;
using i64 = std::int64_t;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr double pi = 3.141592653589793;  // the double nearest pi

// The angle between two index triples whose cosine is N / sqrt(Q1·Q2).
// N, Q1 and Q2 are short sums of rounded products; where the terms partly
// cancel, as in oblique monoclinic and triclinic cells, their relative error
// grows with the cancellation. In cells with angles of 5 to 175 degrees,
// parallel pairs land up to some 650 ulps past ±1, or just short of it (an
// angle of 1.5e-8 instead of 0). So parallel triples are told in integers,
// whatever the metric: their cross product is zero. They get exactly 0, or pi
// when their scalar product is negative (the metric is positive). Nearly
// parallel pairs with large indices still go past ±1, by up to some 450 ulps
// in the same cells (a search of 20 million such pairs per system; the test
// NearlyParallelPastOne holds a dozen): a cosine past by at most 2^-40, about
// 4000 ulps, is brought back to ±1. Cells that cannot exist are refused before
// this, so a cosine further out is left to acos, which gives NaN; so does the
// triple 0 0 0, whose cosine is 0/0.
double angle_from_cosine(double cosine, i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  const bool zero = (h1 == 0 && k1 == 0 && l1 == 0) || (h2 == 0 && k2 == 0 && l2 == 0);
  const bool parallel = i64{k1} * l2 == i64{l1} * k2 && i64{l1} * h2 == i64{h1} * l2
                        && i64{h1} * k2 == i64{k1} * h2;
  if (parallel && !zero) return i64{h1} * h2 + i64{k1} * k2 + i64{l1} * l2 > 0 ? 0 : pi;
  constexpr double slack = 0x1p-40;
  if (std::fabs(cosine) > 1 && std::fabs(cosine) <= 1 + slack)
    cosine = std::copysign(1.0, cosine);
  return std::acos(cosine);
}

// 1 - cos²alpha - cos²beta - cos²gamma + 2 cos alpha cos beta cos gamma: the
// squared volume of the cell with unit edges, as the triclinic formulas use it.
double unit_volume2(double ca, double cb, double cg) {
  return 1 - std::pow(ca, 2.0) - std::pow(cb, 2.0) - std::pow(cg, 2.0) + 2.0 * ca * cb * cg;
}

// Cosine between two index triples in the cubic cell, where planes and zone
// axes share one formula and no cell parameter. Each sum of squares is at
// most 3·2^30, so their product, up to 9·2^60, fits in 64 unsigned bits.
double cubic_cosine(i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  const std::uint64_t q1 = i64{h1} * h1 + i64{k1} * k1 + i64{l1} * l1;
  const std::uint64_t q2 = i64{h2} * h2 + i64{k2} * k2 + i64{l2} * l2;
  return double(i64{h1} * h2 + i64{k1} * k2 + i64{l1} * l2) / std::sqrt(double(q1 * q2));
}

}  // namespace

// Angles typed flat (one the sum of the other two, or the three making 360
// degrees) leave a unit volume² of rounding, within 1.1e-15 of 0, and a cell
// a thousandth of a degree from flat with angles of 5 to 175 degrees has
// 4.7e-8 or more (a search over a million angles typed with up to six
// decimals; the test FlatAnglesAsTyped holds 200,000 of them to the cut). So
// a triclinic cell needs 1e-9: then the volume holds five digits.
bool cell_exists(double alpha, double beta, double gamma, char system) {
  switch (system) {
    case '5': return std::cos(alpha) > -0.5;
    case '7': return unit_volume2(std::cos(alpha), std::cos(beta), std::cos(gamma)) > 1e-9;
  }
  return true;
}

double spacing(double a, double b, double c, double alpha, double beta, double gamma,
               i16 h, i16 k, i16 l, char system) {
  double d = nan;
  double q;  // 1/d², in 1/Angstrom²
  switch (system) {
    case '1':  // cubic
      d = std::sqrt(std::pow(a, 2.0) / double(i64{h} * h + i64{k} * k + i64{l} * l));
      break;
    case '2':  // tetragonal
      q = double(i64{h} * h + i64{k} * k) / (a * a) + double(i64{l} * l) / (c * c);
      d = std::sqrt(1 / q);
      break;
    case '3':  // orthorhombic
      q = double(i64{h} * h) / (a * a) + double(i64{k} * k) / (b * b)
          + double(i64{l} * l) / (c * c);
      d = std::sqrt(1 / q);
      break;
    case '4':  // hexagonal, 120 degrees between a and b built in
      q = double(4 * (i64{h} * h + i64{h} * k + i64{k} * k)) / (3 * a * a)
          + double(i64{l} * l) / (c * c);
      d = std::sqrt(1 / q);
      break;
    case '5': {  // rhombohedral, in the half-angle form
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const double S = double(i64{h} * h + i64{k} * k + i64{l} * l);
      const double P = double(i64{h} * k + i64{k} * l + i64{l} * h);
      q = ((std::cos(alpha) + 1) * (S - (1 - std::pow(std::tan(0.5 * alpha), 2.0)) * P))
          / ((std::cos(alpha) + 1) - 2.0 * std::pow(std::cos(alpha), 2.0)) * (1 / (a * a));
      d = std::sqrt(1 / q);
      break;
    }
    case '6': {  // monoclinic, b unique
      const double s = std::pow(std::sin(beta), 2.0);
      q = double(i64{h} * h) / (a * a * s) + double(i64{k} * k) / (b * b)
          + double(i64{l} * l) / (c * c * s)
          - double(2 * i64{h} * l) * std::cos(beta) / (s * a * c);
      d = std::sqrt(1 / q);
      break;
    }
    case '7': {  // triclinic: 1/d² = T / V²
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double T =
          (ca * cb - cg) * (2.0 * a * b * c * c) * h * k
          + (std::pow(std::sin(alpha), 2.0) * (b * b * c * c) * h * h
             + std::pow(std::sin(beta), 2.0) * (a * a * c * c) * k * k
             + std::pow(std::sin(gamma), 2.0) * (a * a * b * b) * l * l)
          + (cb * cg - ca) * (2.0 * a * a * b * c) * k * l
          + (cg * ca - cb) * (2.0 * a * b * b * c) * l * h;
      const double V2 = unit_volume2(ca, cb, cg) * (a * a * b * b * c * c);
      q = (1 / V2) * T;
      d = std::sqrt(1 / q);
      break;
    }
  }
  return d;
}

// cos phi = N / sqrt(Q1·Q2): N the scalar product of the two reciprocal-lattice
// vectors, Q1 and Q2 their squared lengths, all scaled by one factor of the cell.
double planar_angle(double a, double b, double c, double alpha, double beta, double gamma,
                    i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2, char system) {
  double phi = nan;
  switch (system) {
    case '1':  // cubic
      phi = angle_from_cosine(cubic_cosine(h1, k1, l1, h2, k2, l2), h1, k1, l1, h2, k2, l2);
      break;
    case '2': {  // tetragonal
      const double Q1 = double(i64{h1} * h1 + i64{k1} * k1) / (a * a) + double(i64{l1} * l1) / (c * c);
      const double Q2 = double(i64{h2} * h2 + i64{k2} * k2) / (a * a) + double(i64{l2} * l2) / (c * c);
      const double N = double(i64{h1} * h2 + i64{k1} * k2) / (a * a) + double(i64{l1} * l2) / (c * c);
      phi = angle_from_cosine(N / std::sqrt(Q1 * Q2), h1, k1, l1, h2, k2, l2);
      break;
    }
    case '3': {  // orthorhombic
      const double Q1 = double(i64{h1} * h1) / (a * a) + double(i64{k1} * k1) / (b * b)
                        + double(i64{l1} * l1) / (c * c);
      const double Q2 = double(i64{h2} * h2) / (a * a) + double(i64{k2} * k2) / (b * b)
                        + double(i64{l2} * l2) / (c * c);
      const double N = double(i64{h1} * h2) / (a * a) + double(i64{k1} * k2) / (b * b)
                       + double(i64{l1} * l2) / (c * c);
      phi = angle_from_cosine(N / std::sqrt(Q1 * Q2), h1, k1, l1, h2, k2, l2);
      break;
    }
    case '4': {  // hexagonal, scaled by 3a²/4
      const double N = double(i64{h1} * h2 + i64{k1} * k2) + double(i64{h1} * k2 + i64{k1} * h2) * 0.5
                       + 0.75 * a * a * l1 * l2 / (c * c);
      const double Q1 = double(i64{h1} * h1 + i64{k1} * k1 + i64{h1} * k1) + 0.75 * a * a * l1 * l1 / (c * c);
      const double Q2 = double(i64{h2} * h2 + i64{k2} * k2 + i64{h2} * k2) + 0.75 * a * a * l2 * l2 / (c * c);
      phi = angle_from_cosine(N / std::sqrt(Q1 * Q2), h1, k1, l1, h2, k2, l2);
      break;
    }
    case '5':  // rhombohedral: use hexagonal indices instead
      phi = 999;
      break;
    case '6': {  // monoclinic, b unique, scaled by sin²beta
      const double s = std::pow(std::sin(beta), 2.0);
      const double Q1 = s * double(i64{k1} * k1) / (b * b) + double(i64{h1} * h1) / (a * a)
                        + double(i64{l1} * l1) / (c * c)
                        - std::cos(beta) * double(2 * i64{h1} * l1) / (a * c);
      const double Q2 = s * double(i64{k2} * k2) / (b * b) + double(i64{h2} * h2) / (a * a)
                        + double(i64{l2} * l2) / (c * c)
                        - std::cos(beta) * double(2 * i64{h2} * l2) / (a * c);
      const double N = s * double(i64{k1} * k2) / (b * b) + double(i64{h1} * h2) / (a * a)
                       + double(i64{l1} * l2) / (c * c)
                       - std::cos(beta) * double(i64{l1} * h2 + i64{l2} * h1) / (a * c);
      phi = angle_from_cosine(N / std::sqrt(Q1 * Q2), h1, k1, l1, h2, k2, l2);
      break;
    }
    case '7': {  // triclinic, scaled by V²: g11 to g23 are V² times the reciprocal metric
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const double g11 = std::pow(std::sin(alpha), 2.0) * (b * b) * (c * c);
      const double g22 = std::pow(std::sin(beta), 2.0) * (a * a) * (c * c);
      const double g33 = std::pow(std::sin(gamma), 2.0) * (a * a) * (b * b);
      const double g12 = a * b * (c * c) * (std::cos(alpha) * std::cos(beta) - std::cos(gamma));
      const double g13 = a * (b * b) * c * (std::cos(gamma) * std::cos(alpha) - std::cos(beta));
      const double g23 = (a * a) * b * c * (std::cos(beta) * std::cos(gamma) - std::cos(alpha));
      const double Q1 = g11 * double(i64{h1} * h1) + g22 * double(i64{k1} * k1)
                        + g33 * double(i64{l1} * l1) + g12 * double(2 * i64{h1} * k1)
                        + g13 * double(2 * i64{h1} * l1) + g23 * double(2 * i64{k1} * l1);
      const double Q2 = g11 * double(i64{h2} * h2) + g22 * double(i64{k2} * k2)
                        + g33 * double(i64{l2} * l2) + g12 * double(2 * i64{h2} * k2)
                        + g13 * double(2 * i64{h2} * l2) + g23 * double(2 * i64{k2} * l2);
      const double N = g11 * double(i64{h1} * h2) + g22 * double(i64{k1} * k2)
                       + g33 * double(i64{l1} * l2) + g12 * double(i64{k1} * h2 + i64{h1} * k2)
                       + g13 * double(i64{h1} * l2 + i64{l1} * h2)
                       + g23 * double(i64{k1} * l2 + i64{l1} * k2);
      // Each squared length has a root of its own: they carry the fourth power
      // of the edges, and their product the eighth, past a double from 1e39 on.
      phi = angle_from_cosine(N / (std::sqrt(Q1) * std::sqrt(Q2)), h1, k1, l1, h2, k2, l2);
      break;
    }
  }
  return phi;
}

// cos rho = N / sqrt(Q1·Q2) with the metric of the cell: N the scalar product
// of the two lattice vectors, Q1 and Q2 their squared lengths.
double zonal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                   i16 u1, i16 v1, i16 w1, i16 u2, i16 v2, i16 w2, char system) {
  double rho = nan;
  switch (system) {
    case '1':  // cubic
      rho = angle_from_cosine(cubic_cosine(u1, v1, w1, u2, v2, w2), u1, v1, w1, u2, v2, w2);
      break;
    case '2': {  // tetragonal
      const double N = a * a * double(i64{u1} * u2 + i64{v1} * v2) + c * c * w1 * w2;
      const double Q1 = a * a * double(i64{u1} * u1 + i64{v1} * v1) + c * c * w1 * w1;
      const double Q2 = a * a * double(i64{u2} * u2 + i64{v2} * v2) + c * c * w2 * w2;
      rho = angle_from_cosine(N / std::sqrt(Q1 * Q2), u1, v1, w1, u2, v2, w2);
      break;
    }
    case '3': {  // orthorhombic
      const double N = a * a * u1 * u2 + b * b * v1 * v2 + c * c * w1 * w2;
      const double Q1 = a * a * u1 * u1 + b * b * v1 * v1 + c * c * w1 * w1;
      const double Q2 = a * a * u2 * u2 + b * b * v2 * v2 + c * c * w2 * w2;
      rho = angle_from_cosine(N / std::sqrt(Q1 * Q2), u1, v1, w1, u2, v2, w2);
      break;
    }
    case '4': {  // hexagonal, divided through by a²
      const double N = (double(i64{u1} * u2 + i64{v1} * v2) - 0.5 * double(i64{u1} * v2 + i64{v1} * u2))
                       + (c * c) / (a * a) * w1 * w2;
      const double Q1 = double(i64{u1} * u1 + i64{v1} * v1 - i64{u1} * v1) + (c * c) / (a * a) * w1 * w1;
      const double Q2 = double(i64{u2} * u2 + i64{v2} * v2 - i64{u2} * v2) + (c * c) / (a * a) * w2 * w2;
      rho = angle_from_cosine(N / std::sqrt(Q1 * Q2), u1, v1, w1, u2, v2, w2);
      break;
    }
    case '5':  // rhombohedral: use hexagonal indices instead
      rho = 999;
      break;
    case '6': {  // monoclinic, beta between a and c
      const double N = a * c * double(i64{w1} * u2 + i64{u1} * w2) * std::cos(beta)
                       + (a * a * u1 * u2 + b * b * v1 * v2 + c * c * w1 * w2);
      const double Q1 = 2.0 * a * c * u1 * w1 * std::cos(beta)
                        + (a * a * u1 * u1 + b * b * v1 * v1 + c * c * w1 * w1);
      const double Q2 = 2.0 * a * c * u2 * w2 * std::cos(beta)
                        + (a * a * u2 * u2 + b * b * v2 * v2 + c * c * w2 * w2);
      rho = angle_from_cosine(N / std::sqrt(Q1 * Q2), u1, v1, w1, u2, v2, w2);
      break;
    }
    case '7': {  // triclinic
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const double N = b * c * double(i64{v1} * w2 + i64{w1} * v2) * std::cos(alpha)
                       + (a * a * u1 * u2 + b * b * v1 * v2 + c * c * w1 * w2)
                       + a * c * double(i64{w1} * u2 + i64{u1} * w2) * std::cos(beta)
                       + a * b * double(i64{u1} * v2 + i64{v1} * u2) * std::cos(gamma);
      const double Q1 = 2.0 * b * c * v1 * w1 * std::cos(alpha)
                        + (a * a * u1 * u1 + b * b * v1 * v1 + c * c * w1 * w1)
                        + 2.0 * c * a * w1 * u1 * std::cos(beta)
                        + 2.0 * a * b * u1 * v1 * std::cos(gamma);
      const double Q2 = 2.0 * b * c * v2 * w2 * std::cos(alpha)
                        + (a * a * u2 * u2 + b * b * v2 * v2 + c * c * w2 * w2)
                        + 2.0 * c * a * w2 * u2 * std::cos(beta)
                        + 2.0 * a * b * u2 * v2 * std::cos(gamma);
      // A root for each squared length, as for the planes.
      rho = angle_from_cosine(N / (std::sqrt(Q1) * std::sqrt(Q2)), u1, v1, w1, u2, v2, w2);
      break;
    }
  }
  return rho;
}

}  // namespace lattice

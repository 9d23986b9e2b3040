// The volume and reciprocal cell, the length of a lattice vector, the angle
// between a plane normal and a direction, and the zone axis of two planes.
#include <cmath>
#include <cstdint>
#include <numeric>

#include "lattice.hpp"
#include "precision.hpp"

namespace lattice {

using namespace detail;

double volume(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  double V = nan;
  if (!edges_comparable(a, b, c, system) || !cell_exists(alpha, beta, gamma, system)) return V;
  switch (system) {
    case '1': V = a * a * a; break;
    case '2': V = a * a * c; break;
    case '3': V = a * b * c; break;
    case '4': V = 0.8660254037844386 * a * a * c; break;
    case '5': {
      const double ca = std::cos(alpha);
      V = a * a * a * (1 - ca) * std::sqrt(1 + 2 * ca);
      break;
    }
    case '6': V = a * b * c * std::fabs(std::sin(beta)); break;
    case '7': {
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      V = a * b * c * std::sqrt(unit_volume2(alpha, beta, gamma, ca, cb, cg).value);
      break;
    }
  }
  return std::isfinite(V) && V > 0 ? V : nan;
}

ReciprocalCell reciprocal_cell(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  ReciprocalCell r{nan, nan, nan, nan, nan, nan};
  switch (system) {
    case '1': case '2': case '3': r.alphar = r.betar = r.gammar = 0.5 * pi; break;
    case '4': r.alphar = r.betar = 0.5 * pi, r.gammar = pi / 3; break;
    case '5': {
      if (!cell_exists(alpha, beta, gamma, system)) return r;
      const double ca = std::cos(alpha);
      r.alphar = r.betar = r.gammar = std::acos(-ca / (1 + ca));
      break;
    }
    case '6': r.alphar = r.gammar = 0.5 * pi, r.betar = pi - beta; break;
    case '7': {
      if (!cell_exists(alpha, beta, gamma, system)) return r;
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double sa = std::sin(alpha), sb = std::sin(beta), sg = std::sin(gamma);
      r.alphar = std::acos((cb * cg - ca) / (sb * sg));
      r.betar = std::acos((cg * ca - cb) / (sg * sa));
      r.gammar = std::acos((ca * cb - cg) / (sa * sb));
      break;
    }
    default: return r;
  }
  r.ar = 1 / spacing(a, b, c, alpha, beta, gamma, 1, 0, 0, system);
  r.br = 1 / spacing(a, b, c, alpha, beta, gamma, 0, 1, 0, system);
  r.cr = 1 / spacing(a, b, c, alpha, beta, gamma, 0, 0, 1, system);
  return r;
}

double length(double a, double b, double c, double alpha, double beta, double gamma,
              i16 u, i16 v, i16 w, char system) {
  double r = nan;
  if (!edges_comparable(a, b, c, system) || !cell_exists(alpha, beta, gamma, system)) return r;
  double ca = 0, cb = 0, cg = 0;
  switch (system) {
    case '1': b = c = a; break;
    case '2': b = a; break;
    case '3': break;
    case '4': b = a, cg = -0.5; break;
    case '5': b = c = a, ca = cb = cg = std::cos(alpha); break;
    case '6': cb = std::cos(beta); break;
    case '7': ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma); break;
    default: return r;
  }
  const double Q = a * a * u * u + b * b * v * v + c * c * w * w + 2 * b * c * v * w * ca + 2 * a * c * u * w * cb
                   + 2 * a * b * u * v * cg;
  r = std::sqrt(Q);
  return std::isfinite(r) && (r > 0 || (u == 0 && v == 0 && w == 0)) ? r : nan;
}

double normal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                    i16 h, i16 k, i16 l, i16 u, i16 v, i16 w, char system) {
  const double d = spacing(a, b, c, alpha, beta, gamma, h, k, l, system);
  const double r = length(a, b, c, alpha, beta, gamma, u, v, w, system);
  const double cosine = double(i64{h} * u + i64{k} * v + i64{l} * w) * d / r;
  return std::acos(std::fmax(-1.0, std::fmin(1.0, cosine)));
}

Indices common_axis(i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const i64 i = i64{y1} * z2 - i64{z1} * y2, j = i64{z1} * x2 - i64{x1} * z2, k = i64{x1} * y2 - i64{y1} * x2;
  const i64 g = std::gcd(std::gcd(i, j), k);
  if (g == 0) return {0, 0, 0};
  return {i / g, j / g, k / g};
}

}  // namespace lattice

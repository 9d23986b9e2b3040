// The volume and the reciprocal cell, the length of a lattice vector, the
// angle between a plane normal and a direction, and the zone axis of two
// planes: one formula per crystal system, in forms whose terms cannot cancel
// where that is to be had, and a bound on the rounding where it is not.
#include <cmath>
#include <cstdint>
#include <numeric>

#include "lattice.hpp"
#include "precision.hpp"

namespace lattice {

using namespace detail;

namespace {

constexpr double half_sqrt3 = 0.8660254037844386, sqrt3 = 1.7320508075688772;

// |u a + v b + w c| for the edges as given, with a bound on its relative
// error; u, v, w may be any doubles, and integers are exact in each form.
Bounded direct_length(double a, double b, double c, double alpha, double beta, double gamma,
                      double u, double v, double w, char system) {
  switch (system) {
    case '1': return {a * std::sqrt(u * u + v * v + w * w), 4 * eps};
    case '2': return {std::sqrt(a * a * (u * u + v * v) + c * c * w * w), 4 * eps};
    case '3': return {std::sqrt(a * a * u * u + b * b * v * v + c * c * w * w), 4 * eps};
    case '4':  // u² + v² - uv is at least (u² + v²)/2
      return {std::sqrt(a * a * (u * u + v * v - u * v) + c * c * w * w), 8 * eps};
    case '5': {  // r²/a² = ((1 + 2cos alpha)(u + v + w)² + 4 sin²(alpha/2)(S - P))/3
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      if (!t.holds()) break;
      double e1, e2;
      const double s = two_sum(two_sum(u, v, e1), w, e2), sum = s + (e1 + e2);
      // S - P = u² + v² + w² - uv - vw - wu, from differences that round only once
      const double SP = 0.5 * ((u - v) * (u - v) + (v - w) * (v - w) + (w - u) * (w - u));
      const double x = std::sqrt(t.f) * sum, y = 2 * t.sh * std::sqrt(SP);
      const double r = std::hypot(x, y), sum_error = eps * std::sqrt(t.f) * (std::fabs(e1) + std::fabs(e2));
      return {a * r * std::sqrt(1 / 3.0), (sum_error == 0 ? 0 : sum_error / r) + 8 * eps};
    }
    case '6': {  // in the frame of the half angle, whose two sums cost at most eps/sin(beta/2) or eps/cos(beta/2)
      const HalfAngle f = half_angle(beta);
      if (!f.holds()) break;
      const Vector r = direct(f, a, b, c, u, v, w);
      return {std::sqrt(dot(r, r)), eps / std::fmin(f.sh, f.ch) + 4 * eps};
    }
    case '7': {
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double Q = 2.0 * b * c * v * w * ca + (a * a * u * u + b * b * v * v + c * c * w * w)
                       + 2.0 * c * a * w * u * cb + 2.0 * a * b * u * v * cg;
      const double x = a * std::fabs(u) + b * std::fabs(v) + c * std::fabs(w);
      return {std::sqrt(Q), 0.5 * rounding(Q, x * x) + 2 * eps};
    }
  }
  return {nan, nan};
}

// The cell's own domain: edges comparable, angles that admit a cell, and
// for the rhombohedral one an alpha whose terms keep their digits.
bool in_domain(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  if (system < '1' || system > '7') return false;
  if (!edges_comparable(a, b, c, system) || !cell_exists(alpha, beta, gamma, system)) return false;
  return system != '5' || rhombohedral_angle(alpha).holds();
}

// A result that overflows or underflows the doubles has no digits to give.
double normal_or_nan(double x) { return std::isnormal(x) ? x : nan; }

}  // namespace

double volume(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  double V = nan;
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return V;
  switch (system) {
    case '1': V = product(0, {a, a, a}); break;
    case '2': V = product(0, {a, a, c}); break;
    case '3': V = product(0, {a, b, c}); break;
    case '4': V = product(0, {half_sqrt3, a, a, c}); break;
    case '5': {  // a³ (1 - cos alpha) sqrt(1 + 2cos alpha)
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      V = product(1, {a, a, a, t.sh, t.sh, std::sqrt(t.f)});
      break;
    }
    case '6': V = product(0, {a, b, c, std::fabs(std::sin(beta))}); break;
    case '7': {
      const Bounded W = unit_volume2(alpha, beta, gamma, std::cos(alpha), std::cos(beta), std::cos(gamma));
      if (holds(0.5 * W.error + 4 * eps)) V = product(0, {a, b, c, std::sqrt(W.value)});
      break;
    }
  }
  return normal_or_nan(V);
}

// a* = bc sin alpha / V and cos alpha* = (cos beta cos gamma - cos alpha) / (sin beta sin gamma),
// with sin alpha* = V / (abc sin beta sin gamma): alpha* = atan2(sqrt(W), cos beta cos gamma - cos alpha),
// W the squared volume of the cell with unit edges.
ReciprocalCell reciprocal_cell(double a, double b, double c, double alpha, double beta, double gamma, char system) {
  ReciprocalCell r{nan, nan, nan, nan, nan, nan};
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return r;
  const double right = 0.5 * pi;
  switch (system) {
    case '1': r = {1 / a, 1 / a, 1 / a, right, right, right}; break;
    case '2': r = {1 / a, 1 / a, 1 / c, right, right, right}; break;
    case '3': r = {1 / a, 1 / b, 1 / c, right, right, right}; break;
    case '4': r = {1 / (half_sqrt3 * a), 1 / (half_sqrt3 * a), 1 / c, right, right, pi / 3}; break;
    case '5': {  // a* = 1 / (a tan(alpha/2) sqrt(1 + 2cos alpha)), cos alpha* = -cos alpha / (1 + cos alpha)
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      const double ar = product(0, {1 / a, 1 / std::tan(0.5 * alpha), 1 / std::sqrt(t.f)});
      const double alphar = std::atan2(std::sqrt(t.f), -t.ca);
      r = {ar, ar, ar, alphar, alphar, alphar};
      break;
    }
    case '6': {
      const double s = std::fabs(std::sin(beta));
      r = {product(0, {1 / a, 1 / s}), 1 / b, product(0, {1 / c, 1 / s}), right,
           std::atan2(s, -std::cos(beta)), right};
      break;
    }
    case '7': {
      AngleTerms t = angle_terms(alpha, beta, gamma);
      if (!holds(rounding(t.da, t.da_size) + rounding(t.db, t.db_size) + rounding(t.dg, t.dg_size)))
        t = thin_angle_terms(t, alpha, beta, gamma);
      const Bounded W = unit_volume2(alpha, beta, gamma, t.ca, t.cb, t.cg);
      if (!holds(0.5 * W.error + 4 * eps)) break;
      const double sW = std::sqrt(W.value);
      r.ar = product(0, {std::fabs(std::sin(alpha)), 1 / a, 1 / sW});
      r.br = product(0, {std::fabs(std::sin(beta)), 1 / b, 1 / sW});
      r.cr = product(0, {std::fabs(std::sin(gamma)), 1 / c, 1 / sW});
      const auto angle = [&](double d, double d_size) {
        return holds(rounding(d, d_size) + 0.5 * W.error + 4 * eps) ? std::atan2(sW, d) : nan;
      };
      r.alphar = angle(t.da, t.da_size), r.betar = angle(t.db, t.db_size), r.gammar = angle(t.dg, t.dg_size);
      break;
    }
  }
  r.ar = normal_or_nan(r.ar), r.br = normal_or_nan(r.br), r.cr = normal_or_nan(r.cr);
  return r;
}

double length(double a, double b, double c, double alpha, double beta, double gamma,
              i16 u, i16 v, i16 w, char system) {
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return nan;
  if (u == 0 && v == 0 && w == 0) return 0;
  const int e = scale_edges(a, b, c, system);
  const Bounded r = direct_length(a, b, c, alpha, beta, gamma, u, v, w, system);
  return holds(r.error) ? normal_or_nan(std::ldexp(r.value, e)) : nan;
}

// The angle between g = h a* + k b* + l c* and r = u a + v b + w c, whose
// scalar product is the integer n = hu + kv + lw. With the covariant
// components r_i = e_i·r of r (e1 = a, e2 = b, e3 = c), g × r =
// (m1 a + m2 b + m3 c) / V for m = (h k l) × (r1 r2 r3), so that
// theta = atan2(|m|, n V): no square root of 1/d² or of r², and exactly 0 or
// pi where m vanishes exactly. Each branch forms r_i divided by one positive
// factor lambda, whatever keeps it integer, and V / lambda with it; `inexact`
// holds the magnitudes of the parts of each r_i that were rounded.
double normal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                    i16 h, i16 k, i16 l, i16 u, i16 v, i16 w, char system) {
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return nan;
  if ((h == 0 && k == 0 && l == 0) || (u == 0 && v == 0 && w == 0)) return nan;
  scale_edges(a, b, c, system);
  Vector rc{}, size{}, inexact{};  // r_i / lambda, the magnitudes of their terms, and of their rounded terms
  Bounded V{nan, nan};             // V / lambda
  Vector m{}, m_size{};            // where a branch forms m itself
  bool formed = false;
  switch (system) {
    case '1':  // lambda = a²
      rc = size = {double(u), double(v), double(w)};
      V = {a, 0};
      break;
    case '2': {  // lambda = a²
      const double rho = (c * c) / (a * a);
      rc = size = {double(u), double(v), rho * w};
      inexact = {0, 0, std::fabs(rc.z)};
      V = {c, 0};
      break;
    }
    case '3':
      rc = {a * a * u, b * b * v, c * c * w};
      size = inexact = {std::fabs(rc.x), std::fabs(rc.y), std::fabs(rc.z)};
      V = {a * b * c, 2 * eps};
      break;
    case '4': {  // lambda = a²/2
      const double rho = (c * c) / (a * a);
      rc = {double(2 * i64{u} - v), double(2 * i64{v} - u), 2 * rho * w};
      size = {std::fabs(rc.x), std::fabs(rc.y), std::fabs(rc.z)};
      inexact = {0, 0, size.z};
      V = {sqrt3 * c, eps};
      break;
    }
    case '5': {  // lambda = a²: r_i = (1 - cos alpha)(u v w) + cos alpha (u + v + w)(1 1 1)
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      const double s = 2 * t.sh * t.sh, q = t.ca * double(i64{u} + v + w);
      const Cross n1 = cross(h, k, l, u, v, w), n2 = cross(h, k, l, 1, 1, 1);
      m = {s * n1.n1 + q * n2.n1, s * n1.n2 + q * n2.n2, s * n1.n3 + q * n2.n3};
      m_size = {std::fabs(s * n1.n1) + std::fabs(q * n2.n1), std::fabs(s * n1.n2) + std::fabs(q * n2.n2),
                std::fabs(s * n1.n3) + std::fabs(q * n2.n3)};
      V = {a * s * std::sqrt(t.f), 6 * eps};
      formed = true;
      break;
    }
    case '6': {
      const double cb = std::cos(beta);
      rc = {a * (a * u + c * w * cb), b * b * v, c * (a * u * cb + c * w)};
      size = {a * (std::fabs(a * u) + std::fabs(c * w * cb)), std::fabs(rc.y), c * (std::fabs(a * u * cb) + std::fabs(c * w))};
      inexact = size;
      V = {a * b * c * std::fabs(std::sin(beta)), 3 * eps};
      break;
    }
    case '7': {
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double x = a * u, y = b * v, z = c * w;
      rc = {a * (x + y * cg + z * cb), b * (x * cg + y + z * ca), c * (x * cb + y * ca + z)};
      size = {a * (std::fabs(x) + std::fabs(y * cg) + std::fabs(z * cb)),
              b * (std::fabs(x * cg) + std::fabs(y) + std::fabs(z * ca)),
              c * (std::fabs(x * cb) + std::fabs(y * ca) + std::fabs(z))};
      inexact = size;
      const Bounded W = unit_volume2(alpha, beta, gamma, ca, cb, cg);
      V = {a * b * c * std::sqrt(W.value), 0.5 * W.error + 3 * eps};
      break;
    }
  }
  if (!formed) {
    // m_i = h_j r_k - h_k r_j; a component with no rounded part is exact
    const auto component = [](double hj, double rk, double hk, double rj, double inexact_k, double inexact_j,
                              double size_k, double size_j, double& part) {
      part = (hj * inexact_k != 0 || hk * inexact_j != 0) ? std::fabs(hj) * size_k + std::fabs(hk) * size_j : 0;
      return hj * rk - hk * rj;
    };
    m.x = component(k, rc.z, l, rc.y, inexact.z, inexact.y, size.z, size.y, m_size.x);
    m.y = component(l, rc.x, h, rc.z, inexact.x, inexact.z, size.x, size.z, m_size.y);
    m.z = component(h, rc.y, k, rc.x, inexact.y, inexact.x, size.y, size.x, m_size.z);
  }
  const Bounded g = direct_length(a, b, c, alpha, beta, gamma, m.x, m.y, m.z, system);
  // |m + dm| errs from |m| by at most |dm1| a + |dm2| b + |dm3| c
  double edges[3] = {a, b, c};
  if (system == '1' || system == '5') edges[1] = edges[2] = a;
  if (system == '2' || system == '4') edges[1] = a;
  const double spread = 8 * eps * (m_size.x * edges[0] + m_size.y * edges[1] + m_size.z * edges[2]);
  const double error = (spread == 0 ? 0 : spread / g.value) + g.error + V.error + 2 * eps;
  const double n = double(i64{h} * u + i64{k} * v + i64{l} * w);
  return holds(error) ? std::atan2(g.value, n * V.value) : nan;
}

Indices common_axis(i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const i64 i = i64{y1} * z2 - i64{z1} * y2, j = i64{z1} * x2 - i64{x1} * z2, k = i64{x1} * y2 - i64{y1} * x2;
  const i64 g = std::gcd(std::gcd(i, j), k);
  if (g == 0) return {0, 0, 0};
  return {i / g, j / g, k / g};
}

}  // namespace lattice

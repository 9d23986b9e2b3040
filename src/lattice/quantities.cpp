// The volume and the reciprocal cell, the length of a lattice vector, the
// angle between a plane normal and a direction, and the zone axis of two
// planes: one formula per crystal system, in forms whose terms cannot cancel
// where that is to be had, and a bound on the rounding where it is not.
#include <cmath>
#include <cstdint>
#include <numeric>

#include "lattice/lattice.hpp"
#include "lattice/precision.hpp"

namespace xtalcalc::lattice {

using namespace detail;

namespace {

constexpr double half_sqrt3 = 0.8660254037844386, sqrt3 = 1.7320508075688772;

// |u a + v b + w c| for the edges as given, with a bound on its relative
// error; u, v, w may be any doubles but in the rhombohedral form, and
// integers are exact in each form.
Bounded direct_length(double a, double b, double c, double alpha, double beta, double gamma,
                      double u, double v, double w, System system) {
  switch (system) {
    case System::cubic: return {a * std::sqrt(u * u + v * v + w * w), 4 * eps};
    case System::tetragonal: return {std::sqrt(a * a * (u * u + v * v) + c * c * w * w), 4 * eps};
    case System::orthorhombic: return {std::sqrt(a * a * u * u + b * b * v * v + c * c * w * w), 4 * eps};
    case System::hexagonal:  // u² + v² - uv is at least (u² + v²)/2
      return {std::sqrt(a * a * (u * u + v * v - u * v) + c * c * w * w), 8 * eps};
    case System::rhombohedral: {  // integers alone: r²/a² = ((1 + 2cos alpha)(u + v + w)² + 4 sin²(alpha/2)(S - P))/3
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      if (!t.holds()) break;
      // S - P = u² + v² + w² - uv - vw - wu
      const double SP = 0.5 * ((u - v) * (u - v) + (v - w) * (v - w) + (w - u) * (w - u));
      const double x = std::sqrt(t.f) * (u + v + w), y = 2 * t.sh * std::sqrt(SP);
      return {a * std::sqrt((x * x + y * y) / 3), 8 * eps};
    }
    case System::monoclinic: {  // in the frame of the half angle, whose two sums cost at most eps/sin(beta/2) or eps/cos(beta/2)
      const HalfAngle f = half_angle(beta);
      if (!f.holds()) break;
      const Vector r = direct(f, a, b, c, u, v, w);
      return {std::sqrt(dot(r, r)), eps / std::fmin(f.sh, f.ch) + 4 * eps};
    }
    case System::triclinic: {
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double Q = 2.0 * b * c * v * w * ca + (a * a * u * u + b * b * v * v + c * c * w * w)
                       + 2.0 * c * a * w * u * cb + 2.0 * a * b * u * v * cg;
      const double x = a * std::fabs(u) + b * std::fabs(v) + c * std::fabs(w);
      const Bounded r{std::sqrt(Q), 0.5 * rounding(Q, x * x) + 2 * eps};
      if (holds(r.error)) return r;
      // A needle, its edges nearly parallel or opposite, where the terms cancel: with b and c
      // turned by sb, sc so that all three point one way, r² = L² - 4(sa bc vw t_alpha
      // + sc ca wu t_beta + sb ab uv t_gamma), L = ua + sb vb + sc wc and
      // cos x = s (1 - 2 t_x): t_x = sin²(x/2) for s = 1, cos²(x/2) for s = -1.
      const double sb = cg < 0 ? -1 : 1, sc = cb < 0 ? -1 : 1, sa = sb * sc;
      const auto t = [](double angle, double s) {
        return square(s > 0 ? std::sin(0.5 * angle) : std::cos(0.5 * angle));
      };
      const double L = a * u + sb * (b * v) + sc * (c * w);
      const double ta = sa * 4 * b * c * v * w * t(alpha, sa), tb = sc * 4 * c * a * w * u * t(beta, sc),
                   tg = sb * 4 * a * b * u * v * t(gamma, sb);
      const double Q2 = L * L - (ta + tb + tg);
      const double size = std::fabs(L) * x + std::fabs(ta) + std::fabs(tb) + std::fabs(tg);
      return {std::sqrt(Q2), 0.5 * rounding(Q2, size) + 2 * eps};
    }
  }
  return {nan, nan};
}

// The covariant components r_i = e_i·r of a lattice vector, divided by a
// positive factor of the cell, with the magnitudes of their terms and of the
// terms among them that were rounded (0 where r_i is exact).
struct Covariant {
  Vector r, size, inexact;
};

// |m| for m = (h k l) × (r1 r2 r3), with a bound on its relative error. A
// component of m whose r_i and products are exact is exact but for the
// rounding of its difference, and |m + dm| errs from |m| by at most
// |dm1| a + |dm2| b + |dm3| c.
Bounded cross_length(const Covariant& q, i16 h, i16 k, i16 l, double a, double b, double c, double alpha,
                     double beta, double gamma, System system) {
  double spread = 0;
  const auto component = [&](double hj, double rk, double hk, double rj, double inexact_k, double inexact_j,
                             double size_k, double size_j, double edge) {
    const double p = hj * rk, q = hk * rj;
    if (hj * inexact_k != 0 || hk * inexact_j != 0 || !exact_product(hj, rk, p) || !exact_product(hk, rj, q))
      spread += (std::fabs(hj) * size_k + std::fabs(hk) * size_j) * edge;
    return p - q;  // a rounding of this difference errs by eps/2 of it, within the bound of |m|
  };
  const Vector &r = q.r, &x = q.inexact, &s = q.size;
  const double e2 = system == System::cubic || system == System::tetragonal || system == System::hexagonal ? a : b, e3 = system == System::cubic ? a : c;
  const double m1 = component(k, r.z, l, r.y, x.z, x.y, s.z, s.y, a);
  const double m2 = component(l, r.x, h, r.z, x.x, x.z, s.x, s.z, e2);
  const double m3 = component(h, r.y, k, r.x, x.y, x.x, s.y, s.x, e3);
  const Bounded g = direct_length(a, b, c, alpha, beta, gamma, m1, m2, m3, system);
  return {g.value, (spread == 0 ? 0 : 8 * eps * spread / g.value) + g.error};
}

// Whether x² t was formed exactly, as x·x·t into p; and (c·c)/(a·a) t, as rho·t.
// Exact where the edges have few digits, as typed edges often do: then
// parallel normals and directions give exactly 0.
bool exact_square(double x, double t, double p) { return exact_product(x, x, x * x) && exact_product(x * x, t, p); }
bool exact_ratio(double c, double a, double rho, double t) {
  return exact_product(c, c, c * c) && exact_product(a, a, a * a) && exact_product(rho, a * a, c * c)
         && exact_product(rho, t, rho * t);
}

// The cell's own domain: edges comparable, angles that admit a cell, and
// for the rhombohedral one an alpha whose terms keep their digits.
bool in_domain(double a, double b, double c, double alpha, double beta, double gamma, System system) {
  if (!known(system)) return false;
  if (!edges_comparable(a, b, c, system) || !cell_exists(alpha, beta, gamma, system)) return false;
  return system != System::rhombohedral || rhombohedral_angle(alpha).holds();
}

// A result that overflows or underflows the doubles has no digits to give.
double normal_or_nan(double x) { return std::isnormal(x) ? x : nan; }

// |m| / lambda and V / lambda of the normal angle in the rhombohedral cell,
// lambda = 3a².
void rhombohedral_normal(double a, double alpha, i16 h, i16 k, i16 l, i16 u, i16 v, i16 w, Bounded& m, Bounded& V) {
  // (u v w) split along the threefold axis and across it: 3m = (1 - cos alpha) n'
  // + (1 + 2cos alpha)(u + v + w) (h k l) × (1 1 1), n' = 3 (h k l) × (u v w)
  // - (u + v + w) (h k l) × (1 1 1), integers, and coefficients that cannot cancel.
  const RhombohedralAngle t = rhombohedral_angle(alpha);
  const i64 sum_uvw = i64{u} + v + w;
  const double g = t.f * double(sum_uvw);
  // Where the second term vanishes, 1 - cos alpha is taken out of m and V alike,
  // lest |m| leave the doubles in a needle.
  const double s = sum_uvw == 0 || (h == k && k == l) ? 1 : 2 * t.sh * t.sh;
  const Cross n = cross(h, k, l, u, v, w);
  const i64 c1 = i64{k} - l, c2 = i64{l} - h, c3 = i64{h} - k;  // (h k l) × (1 1 1)
  const double p1 = 3 * n.n1 - double(sum_uvw * c1), p2 = 3 * n.n2 - double(sum_uvw * c2),
               p3 = 3 * n.n3 - double(sum_uvw * c3);
  const double sum = s * (p1 + p2 + p3);  // of 3m, as (h k l) × (1 1 1) adds up to 0
  // the differences of 3m1, 3m2, 3m3, from integer differences
  const double D1 = s * (p1 - p2) + g * double(c1 - c2), D2 = s * (p2 - p3) + g * double(c2 - c3),
               D3 = s * (p3 - p1) + g * double(c3 - c1);
  const double D_size = std::fabs(s * (p1 - p2)) + std::fabs(g * double(c1 - c2))
                        + std::fabs(s * (p2 - p3)) + std::fabs(g * double(c2 - c3))
                        + std::fabs(s * (p3 - p1)) + std::fabs(g * double(c3 - c1));
  // |m|²/a² = ((1 + 2cos alpha)(m1 + m2 + m3)² + 4 sin²(alpha/2)(S - P))/3, as for the length
  const double x = std::sqrt(t.f) * sum, y = 2 * t.sh * std::sqrt(0.5 * (D1 * D1 + D2 * D2 + D3 * D3));
  const double r = std::sqrt(x * x + y * y);
  const double spread = 8 * eps * 2 * t.sh * D_size;
  m = {a * r * std::sqrt(1 / 3.0), (spread == 0 ? 0 : spread / r) + 8 * eps};
  V = {3 * a * s * std::sqrt(t.f), 6 * eps};
}

}  // namespace

double volume(const Cell& cell) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
  double V = nan;
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return V;
  switch (system) {
    case System::cubic: V = product(0, {a, a, a}); break;
    case System::tetragonal: V = product(0, {a, a, c}); break;
    case System::orthorhombic: V = product(0, {a, b, c}); break;
    case System::hexagonal: V = product(0, {half_sqrt3, a, a, c}); break;
    case System::rhombohedral: {  // a³ (1 - cos alpha) sqrt(1 + 2cos alpha)
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      V = product(1, {a, a, a, t.sh, t.sh, std::sqrt(t.f)});
      break;
    }
    case System::monoclinic: V = product(0, {a, b, c, std::fabs(std::sin(beta))}); break;
    case System::triclinic: {
      // W holds 1e-8 or better, its root half of it
      const Bounded W = unit_volume2(alpha, beta, gamma, std::cos(alpha), std::cos(beta), std::cos(gamma));
      V = product(0, {a, b, c, std::sqrt(W.value)});
      break;
    }
  }
  return normal_or_nan(V);
}

// a* = bc sin alpha / V and cos alpha* = (cos beta cos gamma - cos alpha) / (sin beta sin gamma),
// with sin alpha* = V / (abc sin beta sin gamma): alpha* = atan2(sqrt(W), cos beta cos gamma - cos alpha),
// W the squared volume of the cell with unit edges.
ReciprocalCell reciprocal_cell(const Cell& cell) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
  ReciprocalCell r{nan, nan, nan, nan, nan, nan};
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return r;
  const double right = 0.5 * pi;
  switch (system) {
    case System::cubic: r = {1 / a, 1 / a, 1 / a, right, right, right}; break;
    case System::tetragonal: r = {1 / a, 1 / a, 1 / c, right, right, right}; break;
    case System::orthorhombic: r = {1 / a, 1 / b, 1 / c, right, right, right}; break;
    case System::hexagonal: r = {1 / (half_sqrt3 * a), 1 / (half_sqrt3 * a), 1 / c, right, right, pi / 3}; break;
    case System::rhombohedral: {  // a* = 1 / (a tan(alpha/2) sqrt(1 + 2cos alpha)), cos alpha* = -cos alpha / (1 + cos alpha)
      const RhombohedralAngle t = rhombohedral_angle(alpha);
      const double ar = product(0, {1 / a, 1 / std::tan(0.5 * alpha), 1 / std::sqrt(t.f)});
      const double alphar = std::atan2(std::sqrt(t.f), -t.ca);
      r = {ar, ar, ar, alphar, alphar, alphar};
      break;
    }
    case System::monoclinic: {
      const double s = std::fabs(std::sin(beta));
      r = {product(0, {1 / a, 1 / s}), 1 / b, product(0, {1 / c, 1 / s}), right,
           std::atan2(s, -std::cos(beta)), right};
      break;
    }
    case System::triclinic: {
      AngleTerms t = angle_terms(alpha, beta, gamma);
      if (!holds(rounding(t.da, t.da_size) + rounding(t.db, t.db_size) + rounding(t.dg, t.dg_size)))
        t = thin_angle_terms(t, alpha, beta, gamma);
      const Bounded W = unit_volume2(alpha, beta, gamma, t.ca, t.cb, t.cg);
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

double length(const Cell& cell, i16 u, i16 v, i16 w) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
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
// pi where m vanishes exactly. Each branch divides m and V by one positive
// factor lambda of the cell, whatever keeps r_i integer.
double normal_angle(const Cell& cell, i16 h, i16 k, i16 l, i16 u, i16 v, i16 w) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
  if (!in_domain(a, b, c, alpha, beta, gamma, system)) return nan;
  if ((h == 0 && k == 0 && l == 0) || (u == 0 && v == 0 && w == 0)) return nan;
  scale_edges(a, b, c, system);
  Bounded m{nan, nan}, V{nan, nan};  // |m| / lambda and V / lambda
  const auto covariant = [&](const Covariant& q) {
    return cross_length(q, h, k, l, a, b, c, alpha, beta, gamma, system);
  };
  switch (system) {
    case System::cubic: {  // lambda = a²
      const Vector r{double(u), double(v), double(w)};
      m = covariant({r, r, {}}), V = {a, 0};
      break;
    }
    case System::tetragonal: {  // lambda = a²
      const double rho = (c * c) / (a * a);
      const Vector r{double(u), double(v), rho * w};
      m = covariant({r, r, {0, 0, exact_ratio(c, a, rho, w) ? 0 : std::fabs(r.z)}}), V = {c, 0};
      break;
    }
    case System::orthorhombic: {
      const Vector r{a * a * u, b * b * v, c * c * w}, size{std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)};
      const Vector inexact{exact_square(a, u, r.x) ? 0 : size.x, exact_square(b, v, r.y) ? 0 : size.y,
                           exact_square(c, w, r.z) ? 0 : size.z};
      m = covariant({r, size, inexact}), V = {a * b * c, 2 * eps};
      break;
    }
    case System::hexagonal: {  // lambda = a²/2
      const double rho = (c * c) / (a * a);
      const Vector r{double(2 * i64{u} - v), double(2 * i64{v} - u), 2 * rho * w};
      m = covariant({r, {std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)},
                     {0, 0, exact_ratio(c, a, rho, w) ? 0 : std::fabs(r.z)}});
      V = {sqrt3 * c, eps};
      break;
    }
    case System::rhombohedral:  // lambda = 3a²
      rhombohedral_normal(a, alpha, h, k, l, u, v, w, m, V);
      break;
    case System::monoclinic: {
      const double cb = std::cos(beta);
      const Vector r{a * (a * u + c * w * cb), b * b * v, c * (a * u * cb + c * w)};
      const Vector size{a * (std::fabs(a * u) + std::fabs(c * w * cb)), std::fabs(r.y),
                        c * (std::fabs(a * u * cb) + std::fabs(c * w))};
      m = covariant({r, size, size}), V = {a * b * c * std::fabs(std::sin(beta)), 3 * eps};
      break;
    }
    case System::triclinic: {
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const double x = a * u, y = b * v, z = c * w;
      const Vector r{a * (x + y * cg + z * cb), b * (x * cg + y + z * ca), c * (x * cb + y * ca + z)};
      const Vector size{a * (std::fabs(x) + std::fabs(y * cg) + std::fabs(z * cb)),
                        b * (std::fabs(x * cg) + std::fabs(y) + std::fabs(z * ca)),
                        c * (std::fabs(x * cb) + std::fabs(y * ca) + std::fabs(z))};
      const Bounded W = unit_volume2(alpha, beta, gamma, ca, cb, cg);
      m = covariant({r, size, size}), V = {a * b * c * std::sqrt(W.value), 0.5 * W.error + 3 * eps};
      break;
    }
  }
  const double n = double(i64{h} * u + i64{k} * v + i64{l} * w);
  const double theta = std::atan2(m.value, n * V.value);
  return holds(atan2_error(theta, m.error + V.error + eps)) ? theta : nan;
}

Indices common_axis(i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const i64 i = i64{y1} * z2 - i64{z1} * y2, j = i64{z1} * x2 - i64{x1} * z2, k = i64{x1} * y2 - i64{y1} * x2;
  const i64 g = std::gcd(std::gcd(i, j), k);
  if (g == 0) return {0, 0, 0};
  return {i / g, j / g, k / g};
}

}  // namespace xtalcalc::lattice

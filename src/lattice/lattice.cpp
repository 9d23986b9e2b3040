// One closed formula per crystal system for each calculation, and beside it,
// where rounding would cost a result its sixth digit, a mend in the same
// branch, or NaN.
//
// A sum of index products is formed in 64-bit integers, exact for any 16-bit
// indices, and converted to double as a whole: double(i64{h} * h + ...).
// Any other index enters a product as a double by itself. Products and sums
// run left to right as written; the compiler must not contract them into
// fused multiply-adds (-ffp-contract=off). What keeps each result to six
// digits, or gives NaN, is in precision.hpp.
#include "lattice/lattice.hpp"

#include <cmath>
#include <cstdint>
#include <exception>

#include "lattice/precision.hpp"

namespace xtalcalc::lattice {

using namespace detail;

namespace {

// The angle between two index triples in the cubic cell, where planes and
// zone axes share one formula and no cell parameter. Each sum of squares is
// at most 3·2^30, so their product, up to 9·2^60, fits in 64 unsigned bits.
double cubic_angle(i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  const std::uint64_t q1 = i64{h1} * h1 + i64{k1} * k1 + i64{l1} * l1;
  const std::uint64_t q2 = i64{h2} * h2 + i64{k2} * k2 + i64{l2} * l2;
  const double length = std::sqrt(double(q1 * q2));
  const double cosine = double(i64{h1} * h2 + i64{k1} * k2 + i64{l1} * l2) / length;
  return angle(cosine, 4 * eps, h1, k1, l1, h2, k2, l2, [&](const Cross& n) {
    return Bounded{std::sqrt(n.n1 * n.n1 + n.n2 * n.n2 + n.n3 * n.n3) / length, 4 * eps};
  });
}

// The angle between two triples under a form whose squared lengths have no
// negative term, the tetragonal, orthorhombic and hexagonal ones of planes
// and of zone axes: `dot` is the form, N of the pair and Q of each triple
// alike, and `across` the sine's numerator, f|x × y|, from the integer
// cross product.
template <class Dot, class Across>
double positive_form_angle(Dot dot, Across across, i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const double Q1 = dot(x1, y1, z1, x1, y1, z1), Q2 = dot(x2, y2, z2, x2, y2, z2), N = dot(x1, y1, z1, x2, y2, z2);
  const double length = std::sqrt(Q1 * Q2);
  return angle(N / length, positive_form_error, x1, y1, z1, x2, y2, z2,
               [&](const Cross& n) { return Bounded{across(n) / length, 16 * eps}; });
}

// The same under a form with a term of either sign, the monoclinic ones:
// `size` is the form of the magnitudes of its terms, of the pair and of each
// triple alike, for the error of the cosine, and `across` the sine's
// numerator with the bound on its error.
template <class Dot, class Size, class Across>
double signed_form_angle(Dot dot, Size size, Across across, i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const double Q1 = dot(x1, y1, z1, x1, y1, z1), Q2 = dot(x2, y2, z2, x2, y2, z2), N = dot(x1, y1, z1, x2, y2, z2);
  const double length = std::sqrt(Q1 * Q2);
  const double cosine = N / length;
  const double error = cosine_error(cosine, length, size(x1, y1, z1, x2, y2, z2), Q1, size(x1, y1, z1, x1, y1, z1), Q2,
                                    size(x2, y2, z2, x2, y2, z2));
  return angle(cosine, error, x1, y1, z1, x2, y2, z2, [&](const Cross& n) {
    const Bounded sine = across(n);
    return Bounded{sine.value / length, sine.error};
  });
}

// The triclinic T of the planes (h k l): V² times their 1/d², summed as the
// spacing formula sums it, and the magnitudes of its terms.
Sum triclinic_T(const AngleTerms& t, double a, double b, double c, double h, double k, double l) {
  const double hk = (2.0 * a * b * c * c) * h * k, kl = (2.0 * a * a * b * c) * k * l,
               lh = (2.0 * a * b * b * c) * l * h;
  const double squares =
      t.sa2 * (b * b * c * c) * h * h + t.sb2 * (a * a * c * c) * k * k + t.sg2 * (a * a * b * b) * l * l;
  return {t.dg * (2.0 * a * b * c * c) * h * k + squares + t.da * (2.0 * a * a * b * c) * k * l
              + t.db * (2.0 * a * b * b * c) * l * h,
          squares + t.dg_size * std::fabs(hk) + t.da_size * std::fabs(kl) + t.db_size * std::fabs(lh)};
}

// T, from the cosines where that holds and from the margins where not.
Sum triclinic_T(const AngleTerms& t, double a, double b, double c, double alpha, double beta, double gamma, double h,
                double k, double l) {
  const Sum T = triclinic_T(t, a, b, c, h, k, l);
  return holds(rounding(T.value, T.size)) ? T : triclinic_T(thin_angle_terms(t, alpha, beta, gamma), a, b, c, h, k, l);
}

// The triclinic scalar product of the lattice vectors [u1 v1 w1] and
// [u2 v2 w2], summed as the zone-axis formula sums it; its terms add up to at
// most (a|u1| + b|v1| + c|w1|)(a|u2| + b|v2| + c|w2|) in magnitude.
Sum triclinic_r(double a, double b, double c, double ca, double cb, double cg, double u1, double v1, double w1,
                double u2, double v2, double w2) {
  return {b * c * (v1 * w2 + w1 * v2) * ca + (a * a * u1 * u2 + b * b * v1 * v2 + c * c * w1 * w2)
              + a * c * (w1 * u2 + u1 * w2) * cb + a * b * (u1 * v2 + v1 * u2) * cg,
          (a * std::fabs(u1) + b * std::fabs(v1) + c * std::fabs(w1))
              * (a * std::fabs(u2) + b * std::fabs(v2) + c * std::fabs(w2))};
}

// The rhombohedral 1/d² with alpha below about a tenth of a degree, where the
// terms of the formula as written cancel: ((S - P)cot²(alpha/2) + P) / (1 + 2cos alpha)
// times 1/a², S - P = ((h - k)² + (k - l)² + (l - h)²)/2 an exact integer, its
// terms cancelling only near 120 degrees. NaN where it does not hold either.
// ca is cos alpha and t2 tan²(alpha/2). For h = k = l, S - P = 0 and the
// cot² term is none, even where tan² underflows.
Bounded rhombohedral_q(double a, double ca, double t2, double S, double P) {
  const double across = S == P ? 0 : (S - P) / t2;
  const double num = across + P, den = 1 + 2.0 * ca;
  const double q = num / den / (a * a);
  const double error = rounding(num, across + std::fabs(P)) + rounding(den, 1 + 2.0 * std::fabs(ca));
  return {holds(error) ? q : nan, error + 4 * eps};
}

// The triclinic angle between planes, cos phi = N / (sqrt(Q1)·sqrt(Q2)), all
// scaled by V²: g11 to g23 are V² times the reciprocal metric.
double triclinic_planar(const AngleTerms& t, double a, double b, double c, double alpha, double beta, double gamma,
                        i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  const double g11 = t.sa2 * (b * b) * (c * c), g22 = t.sb2 * (a * a) * (c * c), g33 = t.sg2 * (a * a) * (b * b);
  const double g12 = a * b * (c * c) * t.dg, g13 = a * (b * b) * c * t.db, g23 = (a * a) * b * c * t.da;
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
  // The magnitudes of the terms, with those of the differences of cosines.
  const double s12 = a * b * (c * c) * t.dg_size, s13 = a * (b * b) * c * t.db_size, s23 = (a * a) * b * c * t.da_size;
  const auto size = [&](i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
    return g11 * std::fabs(double(i64{x1} * x2)) + g22 * std::fabs(double(i64{y1} * y2))
           + g33 * std::fabs(double(i64{z1} * z2)) + s12 * std::fabs(double(i64{y1} * x2 + i64{x1} * y2))
           + s13 * std::fabs(double(i64{x1} * z2 + i64{z1} * x2))
           + s23 * std::fabs(double(i64{y1} * z2 + i64{z1} * y2));
  };
  // Each squared length has a root of its own: they carry the fourth power
  // of the edges, and their product the eighth, past a double from 1e39 on.
  const double length = std::sqrt(Q1) * std::sqrt(Q2);
  const double cosine = N / length;
  const double error = cosine_error(cosine, length, size(h1, k1, l1, h2, k2, l2), Q1, size(h1, k1, l1, h1, k1, l1),
                                    Q2, size(h2, k2, l2, h2, k2, l2));
  // f|g1 × g2| = V sqrt(r·r), r = n1 a + n2 b + n3 c
  return angle(cosine, error, h1, k1, l1, h2, k2, l2, [&](const Cross& n) {
    const Sum r2 = triclinic_r(a, b, c, t.ca, t.cb, t.cg, n.n1, n.n2, n.n3, n.n1, n.n2, n.n3);
    const Bounded V2 = unit_volume2(alpha, beta, gamma, t.ca, t.cb, t.cg);
    return Bounded{std::sqrt(V2.value) * (a * b * c) * std::sqrt(r2.value) / length,
                   0.5 * (rounding(r2.value, r2.size) + V2.error) + 8 * eps};
  });
}

}  // namespace

namespace detail {

bool edges_comparable(double a, double b, double c, System system) {
  const EdgeRange r = edge_range(a, b, c, system);
  return r.most <= 1e50 * r.least;
}

// Triclinic angles that are flat as typed (one the sum of the other two, or
// the three making 360 degrees) leave margins of rounding of at most 1.1e-15
// radians (300,000 of them typed with up to six decimals), and a cell typed a
// millionth of a degree from flat has margins of 1.7e-8 or more (the test
// FlatAnglesAsTyped holds 200,000 of each to the cut): a cell needs margins
// above 1e-12.
bool cell_exists(double alpha, double beta, double gamma, System system) {
  switch (system) {
    case System::rhombohedral: return std::cos(alpha) > -0.5;
    case System::triclinic: {
      const Margins m = margins(alpha, beta, gamma);
      return 2 * std::fmin(std::fmin(m.alpha, m.beta), std::fmin(m.gamma, m.sum)) > 1e-12;
    }
    default: return true;
  }
}

}  // namespace detail

bool edges_comparable(const Cell& g) { return edges_comparable(g.a, g.b, g.c, g.system); }
bool cell_exists(const Cell& g) { return cell_exists(g.alpha, g.beta, g.gamma, g.system); }

namespace {

// Each calculation in the system's own form. The spacing's branches bound
// the relative error of 1/d² as they form it: a few roundings of terms that
// cannot cancel where the formula has no negative term, and where it has,
// the rounding of the sum against its terms.
Spacing system_spacing(const SpacingCell& p, i16 h, i16 k, i16 l) {
  Spacing d{nan, nan};
  if (!p.exists) return d;
  const double a = p.a, b = p.b, c = p.c;
  Bounded q{nan, nan};  // 1/d², in 1/Angstrom² of the scaled edges
  switch (p.system) {
    case System::cubic: {  // cubic
      const double a2 = square(a), S = double(i64{h} * h + i64{k} * k + i64{l} * l), x = a2 / S;
      d.d = std::sqrt(x);
      // Exact where a², the quotient and the root are, as a = 4 and (2 0 0) give
      // 2: then λ = 2d reaches 180 degrees exactly.
      if (d.d * d.d == x && x * S == a2 && exact_product(a, a, a2) && exact_product(x, S, a2)
          && exact_product(d.d, d.d, x)) {
        d.error = 0;
        if (p.e != 0) d.d = std::ldexp(d.d, p.e);
        return d;
      }
      q.error = 4 * eps;  // of a²/(h² + k² + l²), as 1/d² would carry it
      break;
    }
    case System::tetragonal:  // tetragonal
      q = {double(i64{h} * h + i64{k} * k) / (a * a) + double(i64{l} * l) / (c * c), 8 * eps};
      break;
    case System::orthorhombic:  // orthorhombic
      q = {double(i64{h} * h) / (a * a) + double(i64{k} * k) / (b * b) + double(i64{l} * l) / (c * c), 8 * eps};
      break;
    case System::hexagonal:  // hexagonal, 120 degrees between a and b built in
      q = {double(4 * (i64{h} * h + i64{h} * k + i64{k} * k)) / (3 * a * a) + double(i64{l} * l) / (c * c), 8 * eps};
      break;
    case System::rhombohedral: {  // rhombohedral, in the half-angle form
      const double S = double(i64{h} * h + i64{k} * k + i64{l} * l);
      const double P = double(i64{h} * k + i64{k} * l + i64{l} * h);
      const double ca = p.ca, t2 = p.t2;
      const double num = (ca + 1) * (S - (1 - t2) * P), den = (ca + 1) - 2.0 * square(ca);
      const double error = rounding(num, (ca + 1) * (S + (1 + t2) * std::fabs(P)))
                           + rounding(den, (ca + 1) + 2.0 * square(ca));
      q = holds(error) ? Bounded{num / den * (1 / (a * a)), error + 4 * eps} : rhombohedral_q(a, ca, t2, S, P);
      break;
    }
    case System::monoclinic: {  // monoclinic, b unique
      const double s = p.s;
      if (s < monoclinic_oblique && p.f.holds()) {
        const Vector g = reciprocal(p.f, a, b, c, h, k, l);
        q = {dot(g, g), 6 * eps / std::fmin(p.f.sh, p.f.ch)};
      } else {  // as written, where the frame cannot hold too, if its terms allow
        const double squares = double(i64{h} * h) / (a * a * s) + double(i64{k} * k) / (b * b)
                               + double(i64{l} * l) / (c * c * s);
        const double cross = double(2 * i64{h} * l) * p.cb / (s * a * c);
        const double error = rounding(squares - cross, squares + std::fabs(cross));
        q = holds(error) ? Bounded{squares - cross, error} : Bounded{nan, nan};
      }
      break;
    }
    case System::triclinic: {  // triclinic: 1/d² = T / V²
      const Sum T = triclinic_T(p.t, a, b, c, p.alpha, p.beta, p.gamma, h, k, l);
      const double error = rounding(T.value, T.size);
      q = holds(error) ? Bounded{(1 / (p.V2.value * (a * a * b * b * c * c))) * T.value, error + p.V2.error + 8 * eps}
                       : Bounded{nan, nan};
      break;
    }
  }
  if (p.system != System::cubic) d.d = std::sqrt(1 / q.value);
  d.error = std::isnan(d.d) ? nan : 0.5 * q.error + 2 * eps;
  if (p.e != 0) d.d = std::ldexp(d.d, p.e);
  return d;
}

// cos phi = N / sqrt(Q1·Q2): N the scalar product of the two reciprocal-lattice
// vectors, Q1 and Q2 their squared lengths, all scaled by one factor f of the
// cell. The sine is f|g1 × g2| / sqrt(Q1·Q2), and |g1 × g2| = |n1 a + n2 b + n3 c| / V,
// n the integer cross product and V the volume of the cell.
double system_planar_angle(double a, double b, double c, double alpha, double beta, double gamma,
                           i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2, System system) {
  double phi = nan;
  if (system != System::cubic && !edges_comparable(a, b, c, system)) return phi;
  scale_edges(a, b, c, system);
  switch (system) {
    case System::cubic:  // cubic
      phi = cubic_angle(h1, k1, l1, h2, k2, l2);
      break;
    case System::tetragonal:
      phi = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return double(i64(x1) * i64(x2) + i64(y1) * i64(y2)) / (a * a) + double(i64(z1) * i64(z2)) / (c * c);
          },
          [&](const Cross& n) { return std::sqrt(a * a * (n.n1 * n.n1 + n.n2 * n.n2) + c * c * n.n3 * n.n3) / (a * a * c); },
          h1, k1, l1, h2, k2, l2);
      break;
    case System::orthorhombic:
      phi = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return double(i64(x1) * i64(x2)) / (a * a) + double(i64(y1) * i64(y2)) / (b * b)
                   + double(i64(z1) * i64(z2)) / (c * c);
          },
          [&](const Cross& n) {
            return std::sqrt(a * a * n.n1 * n.n1 + b * b * n.n2 * n.n2 + c * c * n.n3 * n.n3) / (a * b * c);
          },
          h1, k1, l1, h2, k2, l2);
      break;
    case System::hexagonal:  // scaled by f = 3a²/4; V = (sqrt 3/2)a²c
      phi = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return double(i64(x1) * i64(x2) + i64(y1) * i64(y2)) + double(i64(x1) * i64(y2) + i64(y1) * i64(x2)) * 0.5
                   + 0.75 * a * a * z1 * z2 / (c * c);
          },
          [&](const Cross& n) {
            return std::sqrt(0.75 * (a * a * (n.n1 * n.n1 + n.n2 * n.n2 - n.n1 * n.n2) + c * c * n.n3 * n.n3)) / c;
          },
          h1, k1, l1, h2, k2, l2);
      break;
    case System::rhombohedral:  // rhombohedral: use hexagonal indices instead
      phi = 999;
      break;
    case System::monoclinic: {  // monoclinic, b unique, scaled by f = sin²beta; V = abc sin beta
      const double s = square(std::sin(beta));
      const HalfAngle f = half_angle(beta);
      if (s < monoclinic_oblique && f.holds()) {  // in the frame of the half angle, f = 1
        const Cross n = cross(h1, k1, l1, h2, k2, l2);
        const Vector g1 = reciprocal(f, a, b, c, h1, k1, l1), g2 = reciprocal(f, a, b, c, h2, k2, l2);
        const Vector r = direct(f, a, b, c, n.n1, n.n2, n.n3);
        phi = std::atan2(std::sqrt(dot(r, r)) / (a * b * c * std::fabs(std::sin(beta))), dot(g1, g2));
        break;
      }
      // as written, where the frame cannot hold too, if its terms allow; the
      // magnitudes of the cosine's part at most |h|/a + |l|/c
      const double cb = std::cos(beta);
      phi = signed_form_angle(
          [&](i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
            return s * double(i64{y1} * y2) / (b * b) + double(i64{x1} * x2) / (a * a) + double(i64{z1} * z2) / (c * c)
                   - cb * double(i64{z1} * x2 + i64{z2} * x1) / (a * c);
          },
          [&](i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
            const double m1 = std::abs(x1) / a + std::abs(z1) / c, m2 = std::abs(x2) / a + std::abs(z2) / c;
            return s * std::fabs(double(i64{y1} * y2)) / (b * b) + m1 * m2;
          },
          [&](const Cross& n) {
            const double r2 = 2.0 * a * c * n.n1 * n.n3 * cb + (a * a * n.n1 * n.n1 + b * b * n.n2 * n.n2 + c * c * n.n3 * n.n3);
            const double r2_size = square(a * std::fabs(n.n1) + c * std::fabs(n.n3)) + b * b * n.n2 * n.n2;
            return Bounded{std::fabs(std::sin(beta)) * std::sqrt(r2) / (a * b * c), 0.5 * rounding(r2, r2_size) + 8 * eps};
          },
          h1, k1, l1, h2, k2, l2);
      break;
    }
    case System::triclinic: {  // triclinic, scaled by f = V²
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const AngleTerms t = angle_terms(alpha, beta, gamma);
      phi = triclinic_planar(t, a, b, c, alpha, beta, gamma, h1, k1, l1, h2, k2, l2);
      if (std::isnan(phi))
        phi = triclinic_planar(thin_angle_terms(t, alpha, beta, gamma), a, b, c, alpha, beta, gamma,
                               h1, k1, l1, h2, k2, l2);
      break;
    }
  }
  return phi;
}

// cos rho = N / sqrt(Q1·Q2) with the metric of the cell: N the scalar product
// of the two lattice vectors, Q1 and Q2 their squared lengths, all scaled by
// one factor f of the cell. The sine is f|r1 × r2| / sqrt(Q1·Q2), and
// |r1 × r2| = V |n1 a* + n2 b* + n3 c*| = V / d(n1 n2 n3), n the integer cross product.
double system_zonal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                          i16 u1, i16 v1, i16 w1, i16 u2, i16 v2, i16 w2, System system) {
  double rho = nan;
  if (system != System::cubic && !edges_comparable(a, b, c, system)) return rho;
  scale_edges(a, b, c, system);
  switch (system) {
    case System::cubic:  // cubic
      rho = cubic_angle(u1, v1, w1, u2, v2, w2);
      break;
    case System::tetragonal:  // V = a²c
      rho = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return a * a * double(i64(x1) * i64(x2) + i64(y1) * i64(y2)) + c * c * z1 * z2;
          },
          [&](const Cross& n) {
            return a * a * c * std::sqrt((n.n1 * n.n1 + n.n2 * n.n2) / (a * a) + n.n3 * n.n3 / (c * c));
          },
          u1, v1, w1, u2, v2, w2);
      break;
    case System::orthorhombic:  // V = abc
      rho = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return a * a * x1 * x2 + b * b * y1 * y2 + c * c * z1 * z2;
          },
          [&](const Cross& n) {
            return a * b * c * std::sqrt(n.n1 * n.n1 / (a * a) + n.n2 * n.n2 / (b * b) + n.n3 * n.n3 / (c * c));
          },
          u1, v1, w1, u2, v2, w2);
      break;
    case System::hexagonal:  // divided through by a²: f = 1/a², V = (sqrt 3/2)a²c
      rho = positive_form_angle(
          [&](double x1, double y1, double z1, double x2, double y2, double z2) {
            return (double(i64(x1) * i64(x2) + i64(y1) * i64(y2)) - 0.5 * double(i64(x1) * i64(y2) + i64(y1) * i64(x2)))
                   + (c * c) / (a * a) * z1 * z2;
          },
          [&](const Cross& n) {
            const double x = n.n1 * n.n1 + n.n1 * n.n2 + n.n2 * n.n2;
            return std::sqrt(x * (c * c) / (a * a) + 0.75 * n.n3 * n.n3);
          },
          u1, v1, w1, u2, v2, w2);
      break;
    case System::rhombohedral:  // rhombohedral: use hexagonal indices instead
      rho = 999;
      break;
    case System::monoclinic: {  // monoclinic, beta between a and c; f = 1, V = abc sin beta
      const double cb = std::cos(beta);
      const HalfAngle f = half_angle(beta);
      if (1 - cb * cb < monoclinic_oblique && f.holds()) {  // sin²beta: in the frame of the half angle
        const Cross n = cross(u1, v1, w1, u2, v2, w2);
        const Vector r1 = direct(f, a, b, c, u1, v1, w1), r2 = direct(f, a, b, c, u2, v2, w2);
        const Vector g = reciprocal(f, a, b, c, n.n1, n.n2, n.n3);
        rho = std::atan2(a * b * c * std::fabs(std::sin(beta)) * std::sqrt(dot(g, g)), dot(r1, r2));
        break;
      }
      rho = signed_form_angle(
          [&](i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
            return a * c * double(i64{z1} * x2 + i64{x1} * z2) * cb + (a * a * x1 * x2 + b * b * y1 * y2 + c * c * z1 * z2);
          },
          [&](i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
            const double m1 = a * std::abs(x1) + c * std::abs(z1), m2 = a * std::abs(x2) + c * std::abs(z2);
            return m1 * m2 + b * b * std::fabs(double(i64{y1} * y2));
          },
          [&](const Cross& n) {
            const double s = square(std::sin(beta));
            const double hh = n.n1 * n.n1 / (a * a * s), kk = n.n2 * n.n2 / (b * b), ll = n.n3 * n.n3 / (c * c * s),
                         hl = 2 * n.n1 * n.n3 * cb / (s * a * c);
            const double q = hh + kk + ll - hl;
            return Bounded{a * b * c * std::fabs(std::sin(beta)) * std::sqrt(q), 0.5 * rounding(q, hh + kk + ll + std::fabs(hl)) + 8 * eps};
          },
          u1, v1, w1, u2, v2, w2);
      break;
    }
    case System::triclinic: {  // triclinic
      if (!cell_exists(alpha, beta, gamma, system)) break;
      const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
      const Sum N = triclinic_r(a, b, c, ca, cb, cg, u1, v1, w1, u2, v2, w2);
      const double Q1 = 2.0 * b * c * v1 * w1 * ca + (a * a * u1 * u1 + b * b * v1 * v1 + c * c * w1 * w1)
                        + 2.0 * c * a * w1 * u1 * cb + 2.0 * a * b * u1 * v1 * cg;
      const double Q2 = 2.0 * b * c * v2 * w2 * ca + (a * a * u2 * u2 + b * b * v2 * v2 + c * c * w2 * w2)
                        + 2.0 * c * a * w2 * u2 * cb + 2.0 * a * b * u2 * v2 * cg;
      // A root for each squared length, as for the planes.
      const double length = std::sqrt(Q1) * std::sqrt(Q2);
      const double x1 = a * std::abs(u1) + b * std::abs(v1) + c * std::abs(w1);
      const double x2 = a * std::abs(u2) + b * std::abs(v2) + c * std::abs(w2);
      const double cosine = N.value / length;
      const double error = cosine_error(cosine, length, N.size, Q1, x1 * x1, Q2, x2 * x2);
      // f|r1 × r2| = sqrt(T) of the planes (n1 n2 n3)
      rho = angle(cosine, error, u1, v1, w1, u2, v2, w2, [&](const Cross& n) {
        const Sum T = triclinic_T(angle_terms(alpha, beta, gamma), a, b, c, alpha, beta, gamma, n.n1,
                                  n.n2, n.n3);
        return Bounded{std::sqrt(T.value) / length, 0.5 * rounding(T.value, T.size) + 8 * eps};
      });
      break;
    }
  }
  return rho;
}

// The same cell in the triclinic form, for a result that the system's own
// form cannot hold to six digits: the rhombohedral with a = b = c and
// alpha = beta = gamma, the very angle given. False for the other systems,
// whose implied angles a double could only approximate, and for edges or
// angles that no form can take.
bool as_triclinic(double& b, double& c, double& alpha, double& beta, double& gamma, double a, System system) {
  if (system != System::rhombohedral) return false;
  if (!edges_comparable(a, b, c, system) || !cell_exists(alpha, beta, gamma, system)) return false;
  b = a, c = a, beta = alpha, gamma = alpha;
  return true;
}

SpacingCell prepared(double a, double b, double c, double alpha, double beta, double gamma, System system) {
  SpacingCell p;
  p.alpha = alpha, p.beta = beta, p.gamma = gamma, p.system = system;
  p.exists = edges_comparable(a, b, c, system);
  if (!p.exists) return p;
  p.e = scale_edges(a, b, c, system);
  p.a = a, p.b = b, p.c = c;
  switch (system) {
    case System::rhombohedral:
      p.exists = cell_exists(alpha, beta, gamma, system);
      p.ca = std::cos(alpha), p.t2 = square(std::tan(0.5 * alpha));
      break;
    case System::monoclinic:
      p.s = square(std::sin(beta));
      p.cb = std::cos(beta);
      if (p.s < monoclinic_oblique) p.f = half_angle(beta);
      break;
    case System::triclinic:
      p.exists = cell_exists(alpha, beta, gamma, system);
      if (!p.exists) break;
      p.t = angle_terms(alpha, beta, gamma);
      p.V2 = unit_volume2(alpha, beta, gamma, p.t.ca, p.t.cb, p.t.cg);
      break;
    default:
      break;
  }
  return p;
}

}  // namespace

SpacingCell spacing_cell(const Cell& g) { return prepared(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, g.system); }

Spacing bounded_spacing(const SpacingCell& cell, i16 h, i16 k, i16 l) {
  const Spacing d = system_spacing(cell, h, k, l);
  if (!std::isnan(d.d) || !cell.exists) return d;
  // The edges as given: their scaling by 2^e was exact.
  double a = std::ldexp(cell.a, cell.e), b = std::ldexp(cell.b, cell.e), c = std::ldexp(cell.c, cell.e);
  double alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  if (!as_triclinic(b, c, alpha, beta, gamma, a, cell.system)) return d;
  return system_spacing(prepared(a, b, c, alpha, beta, gamma, System::triclinic), h, k, l);
}

Spacing bounded_spacing(const Cell& cell, i16 h, i16 k, i16 l) { return bounded_spacing(spacing_cell(cell), h, k, l); }

bool every_d_holds(const SpacingCell& cell) {
  if (!cell.exists) return false;
  switch (cell.system) {
    case System::cubic:
    case System::tetragonal:
    case System::orthorhombic:
    case System::hexagonal: return true;
    case System::monoclinic: return std::fabs(cell.cb) <= every_d_cos;
    default: return false;
  }
}

// The terms as system_spacing forms them: each l² over its edge, and for the
// monoclinic cell the cross term 2hl cos(beta) / (s a c).
Spacings::Spacings(const SpacingCell& cell, int most_l) : cell_(cell), most_l_(most_l) {
  const double c = cell.c, s = cell.s;
  const bool sum = cell.system == System::tetragonal || cell.system == System::orthorhombic ||
                   cell.system == System::hexagonal;
  const bool monoclinic = cell.system == System::monoclinic && !(s < monoclinic_oblique && cell.f.holds());
  if (!cell.exists || !(sum || monoclinic) || most_l < 0) return;
  try {
    l_terms_.resize(2 * std::size_t(most_l) + 1);
    if (monoclinic) cross_.resize(2 * std::size_t(most_l) + 1);
  } catch (const std::exception&) {  // without them, each plane on its own
    return;
  }
  for (int l = -most_l; l <= most_l; ++l)
    l_terms_[std::size_t(l + most_l)] = monoclinic ? double(i64{l} * l) / (c * c * s) : double(i64{l} * l) / (c * c);
  kind_ = monoclinic ? Kind::monoclinic : Kind::sum;  // the cross terms of h = 0, all 0, as the vector holds them
}

void Spacings::row(i16 h, i16 k) {
  h_ = h, k_ = k;
  const double a = cell_.a, b = cell_.b, c = cell_.c, s = cell_.s;
  switch (kind_) {
    case Kind::each: return;
    case Kind::sum:
      switch (cell_.system) {
        case System::tetragonal: hk_ = double(i64{h} * h + i64{k} * k) / (a * a); return;
        case System::orthorhombic: hk_ = double(i64{h} * h) / (a * a) + double(i64{k} * k) / (b * b); return;
        default: hk_ = double(4 * (i64{h} * h + i64{h} * k + i64{k} * k)) / (3 * a * a); return;
      }
    case Kind::monoclinic:
      hk_ = double(i64{h} * h) / (a * a * s) + double(i64{k} * k) / (b * b);
      if (h != cross_h_) {
        cross_h_ = h;
        for (int l = -most_l_; l <= most_l_; ++l)
          cross_[std::size_t(l + most_l_)] = double(2 * i64{h} * l) * cell_.cb / (s * a * c);
      }
      return;
  }
}

void Spacings::column(int lo, int hi, double* d, double* error) const {
  const int n = hi - lo + 1;
  // The terms in tables and the edges unscaled: the sums of all l at once,
  // and where every one holds, the bounds alone, in loops of no branch.
  if (kind_ != Kind::each && lo >= -most_l_ && hi <= most_l_ && cell_.e == 0) {
    const double* const terms = l_terms_.data() + (lo + most_l_);
    const double hk = hk_;
    bool held = true;
    if (kind_ == Kind::monoclinic) {
      const double* const cross = cross_.data() + (lo + most_l_);
      for (int j = 0; j < n; ++j) {
        const double squares = hk + terms[j], size = squares + std::fabs(cross[j]), q = squares - cross[j];
        const double e = size == 0 ? 0 : 16 * detail::eps * size / std::fabs(q);
        held = held & detail::holds(e);
        error[j] = e;
        d[j] = std::sqrt(1 / q);
      }
    } else {
      for (int j = 0; j < n; ++j) {
        error[j] = 8 * detail::eps;
        d[j] = std::sqrt(1 / (hk + terms[j]));
      }
    }
    if (held) {
      for (int j = 0; j < n; ++j) error[j] = 0.5 * error[j] + 2 * detail::eps;
      return;
    }
  }
  for (int j = 0; j < n; ++j) {
    const Spacing s = at(i16(lo + j));
    d[j] = s.d, error[j] = s.error;
  }
}

double spacing(const Cell& cell, i16 h, i16 k, i16 l) { return bounded_spacing(cell, h, k, l).d; }

double parallel_angle(i16 x1, i16 y1, i16 z1, i16 x2, i16 y2, i16 z2) {
  const Cross n = cross(x1, y1, z1, x2, y2, z2);
  const i64 dot = i64{x1} * x2 + i64{y1} * y2 + i64{z1} * z2;
  if (n.n1 != 0 || n.n2 != 0 || n.n3 != 0 || dot == 0) return nan;  // dot = 0: a triple 0 0 0
  return dot > 0 ? 0 : pi;
}

namespace {
// Parallel triples in a cell of the system that exists, before any metric;
// the rhombohedral angles stay 999.
bool parallel_in(double alpha, double beta, double gamma, System system, double angle) {
  return !std::isnan(angle) && known(system) && system != System::rhombohedral
         && cell_exists(alpha, beta, gamma, system);
}
}  // namespace

double planar_angle(const Cell& cell, i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
  const double parallel = parallel_angle(h1, k1, l1, h2, k2, l2);
  if (parallel_in(alpha, beta, gamma, system, parallel)) return parallel;
  const double phi = system_planar_angle(a, b, c, alpha, beta, gamma, h1, k1, l1, h2, k2, l2, system);
  if (!std::isnan(phi) || !as_triclinic(b, c, alpha, beta, gamma, a, system)) return phi;
  return system_planar_angle(a, b, c, alpha, beta, gamma, h1, k1, l1, h2, k2, l2, System::triclinic);
}

double zonal_angle(const Cell& cell, i16 u1, i16 v1, i16 w1, i16 u2, i16 v2, i16 w2) {
  double a = cell.a, b = cell.b, c = cell.c, alpha = cell.alpha, beta = cell.beta, gamma = cell.gamma;
  const System system = cell.system;
  const double parallel = parallel_angle(u1, v1, w1, u2, v2, w2);
  if (parallel_in(alpha, beta, gamma, system, parallel)) return parallel;
  const double rho = system_zonal_angle(a, b, c, alpha, beta, gamma, u1, v1, w1, u2, v2, w2, system);
  if (!std::isnan(rho) || !as_triclinic(b, c, alpha, beta, gamma, a, system)) return rho;
  return system_zonal_angle(a, b, c, alpha, beta, gamma, u1, v1, w1, u2, v2, w2, System::triclinic);
}

}  // namespace xtalcalc::lattice

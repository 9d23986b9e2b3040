// The margins of a thin triclinic cell and what is taken from them, and the
// bound on a cosine's error.
#include "lattice/precision.hpp"

namespace xtalcalc::lattice {
namespace detail {

double cosine_error(double cosine, double length, double N_size, double Q1, double Q1_size, double Q2,
                    double Q2_size) {
  // Dividing N_size by the length rather than by N gives N's share as an absolute error at once,
  // finite even where N is 0. The root halves the relative errors of Q1 and Q2, and |cosine| makes
  // them absolute.
  return rounding(length, N_size) + std::fabs(cosine) * 0.5 * (rounding(Q1, Q1_size) + rounding(Q2, Q2_size));
}

namespace {
// An angle as the sum of two doubles: an angle past pi is folded to 2pi - x.
struct Angle {
  double hi, lo;
};
// For x from pi to 2pi the subtraction is exact, so lo has only the tail of 2pi to carry.
Angle fold(double x) { return x > pi ? Angle{two_pi_hi - x, two_pi_lo} : Angle{x, 0}; }
double margin(Angle x, Angle y, Angle z) {  // (x + y - z) / 2
  double e;
  const double s = two_sum(x.hi, y.hi, e);
  // The large parts cancel first: added to s before that, the small ones would be rounded away.
  return 0.5 * ((s - z.hi) + (e + x.lo + y.lo - z.lo));
}
}  // namespace

Margins margins(double alpha, double beta, double gamma) {
  const Angle a = fold(alpha), b = fold(beta), g = fold(gamma);
  double e1, e2;
  const double s = two_sum(two_sum(a.hi, b.hi, e1), g.hi, e2);
  return {margin(b, g, a), margin(g, a, b), margin(a, b, g),
          0.5 * ((((two_pi_hi - s) + two_pi_lo) - e1) - e2 - (a.lo + b.lo + g.lo))};
}

Margins margin_sines(double alpha, double beta, double gamma) {
  const Margins m = margins(alpha, beta, gamma);
  // At most one half-margin of a cell exceeds pi/2, as they add up to pi. For three angles of 1
  // degree, pi - s is 178.5 degrees, and its sine is taken from 0.5 + 0.5 + 0.5 = 1.5 degrees.
  const auto sine = [](double x, double others) { return std::sin(x <= 0.5 * pi ? x : others); };
  return {sine(m.alpha, m.beta + m.gamma + m.sum), sine(m.beta, m.alpha + m.gamma + m.sum),
          sine(m.gamma, m.alpha + m.beta + m.sum), sine(m.sum, m.alpha + m.beta + m.gamma)};
}

Bounded unit_volume2(double alpha, double beta, double gamma, double ca, double cb, double cg) {
  const double V2 = 1 - square(ca) - square(cb) - square(cg) + 2.0 * ca * cb * cg;
  // With terms of size 6 this holds down to a V2 of about 2.1e-6; a V2 of 0 gives an infinite
  // bound and goes to the margins.
  if (holds(rounding(V2, 6))) return {V2, rounding(V2, 6)};
  const Margins m = margin_sines(alpha, beta, gamma);
  return {4 * m.sum * m.alpha * m.beta * m.gamma, 16 * eps};
}

AngleTerms angle_terms(double alpha, double beta, double gamma) {
  const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
  return {ca, cb, cg, square(std::sin(alpha)), square(std::sin(beta)), square(std::sin(gamma)),
          cb * cg - ca, cg * ca - cb, ca * cb - cg,
          std::fabs(cb * cg) + std::fabs(ca), std::fabs(cg * ca) + std::fabs(cb), std::fabs(ca * cb) + std::fabs(cg)};
}

AngleTerms thin_angle_terms(AngleTerms t, double alpha, double beta, double gamma) {
  const Margins m = margin_sines(alpha, beta, gamma);
  const double sa = m.alpha, sb = m.beta, sg = m.gamma, ss = m.sum;
  // With three angles of 60 degrees, s is 90 and each other margin 30: 0.25 - 0.5 = -0.25, as cos²
  // 60 - cos 60 gives.
  t.da = sb * sg - ss * sa, t.db = sg * sa - ss * sb, t.dg = sa * sb - ss * sg;
  // The sizes must change with the differences: the old ones, of the cancelling cosines, would
  // keep the caller's bound too large.
  t.da_size = std::fabs(sb * sg) + std::fabs(ss * sa), t.db_size = std::fabs(sg * sa) + std::fabs(ss * sb),
  t.dg_size = std::fabs(sa * sb) + std::fabs(ss * sg);
  return t;
}

}  // namespace detail
}  // namespace xtalcalc::lattice

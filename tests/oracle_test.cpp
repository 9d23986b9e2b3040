// The three calculations against gemmi, which works from the cell's
// orthogonalisation and fractionalisation matrices rather than from closed
// formulas, on random cells of every system and random indices.
#include <gemmi/unitcell.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

constexpr double deg = pi / 180;

// A random cell of one system, as the calculations and as gemmi take it.
// The calculations get the implied angles as the program sets them (1.570796,
// 2.094395), which their special branches do not read; gemmi gets the exact
// 90 and 120 degrees that those branches assume, and the free angles as they are.
struct Sample {
  Cell cell;
  gemmi::UnitCell unit;
};

class Cells {
 public:
  explicit Cells(unsigned seed) : rng_(seed) {}

  Sample next(char system) {
    const double right = 1.570796, hexagonal = 2.094395;
    const double a = edge(), b = edge(), c = edge();
    switch (system) {
      case '1': return make({a, a, a, right, right, right}, {a, a, a, 90, 90, 90});
      case '2': return make({a, a, c, right, right, right}, {a, a, c, 90, 90, 90});
      case '3': return make({a, b, c, right, right, right}, {a, b, c, 90, 90, 90});
      case '4': return make({a, a, c, right, right, hexagonal}, {a, a, c, 90, 90, 120});
      case '5': {
        const double alpha = angle(10, 115);
        return make({a, a, a, alpha, alpha, alpha}, {a, a, a, alpha / deg, alpha / deg, alpha / deg});
      }
      case '6': {
        const double beta = angle(45, 160);
        return make({a, b, c, right, beta, right}, {a, b, c, 90, beta / deg, 90});
      }
      default:
        for (;;) {  // angles that admit a cell of some thickness
          const double alpha = angle(40, 140), beta = angle(40, 140), gamma = angle(40, 140);
          const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
          if (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg < 0.05) continue;
          return make({a, b, c, alpha, beta, gamma}, {a, b, c, alpha / deg, beta / deg, gamma / deg});
        }
    }
  }

  // Indices small, as in a powder pattern, or anywhere in 16 bits.
  i16 small() { return i16(std::uniform_int_distribution<int>(-12, 12)(rng_)); }
  i16 any() { return i16(std::uniform_int_distribution<int>(-32767, 32767)(rng_)); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  static Sample make(const Cell& cell, const Cell& unit) {
    return {cell, gemmi::UnitCell(unit.a, unit.b, unit.c, unit.alpha, unit.beta, unit.gamma)};
  }
  double edge() { return std::uniform_real_distribution<double>(2, 30)(rng_); }
  double angle(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_) * deg; }

  std::mt19937_64 rng_;
};

const char systems[] = {'1', '2', '3', '4', '5', '6', '7'};
constexpr int per_system = 4000;

// The angle between two vectors from atan2, which keeps its digits at 0 and pi.
double angle_between(const gemmi::Vec3& p, const gemmi::Vec3& q) {
  return std::atan2(p.cross(q).length(), p.dot(q));
}
gemmi::Vec3 reciprocal(const gemmi::UnitCell& u, const i16 (&h)[3]) {
  return u.frac.mat.transpose().multiply(gemmi::Vec3(h[0], h[1], h[2]));
}
gemmi::Vec3 direct(const gemmi::UnitCell& u, const i16 (&t)[3]) {
  return u.orth.mat.multiply(gemmi::Vec3(t[0], t[1], t[2]));
}
// The metric that the squared lengths come from, V²·G* for planes and G for
// zone axes, with the sum of the absolute values of what each element is made
// of: an element like a·b·c²·(cos alpha·cos beta - cos gamma) can be far
// smaller than its parts, and rounding errs in proportion to the parts.
struct Metric {
  double m[3][3], abs[3][3];
};

Metric plane_metric(const gemmi::UnitCell& u) {
  const double a = u.a, b = u.b, c = u.c;
  const double ca = std::cos(u.alpha * deg), cb = std::cos(u.beta * deg), cg = std::cos(u.gamma * deg);
  const double sa = std::sin(u.alpha * deg), sb = std::sin(u.beta * deg), sg = std::sin(u.gamma * deg);
  const double m12 = a * b * c * c, m13 = a * b * b * c, m23 = a * a * b * c;
  Metric g = {{{sa * sa * b * b * c * c, m12 * (ca * cb - cg), m13 * (cg * ca - cb)},
               {0, sb * sb * a * a * c * c, m23 * (cb * cg - ca)},
               {0, 0, sg * sg * a * a * b * b}},
              {{0, m12 * (std::fabs(ca * cb) + std::fabs(cg)), m13 * (std::fabs(cg * ca) + std::fabs(cb))},
               {0, 0, m23 * (std::fabs(cb * cg) + std::fabs(ca))},
               {0, 0, 0}}};
  for (int i = 0; i < 3; ++i) {
    g.abs[i][i] = g.m[i][i];
    for (int j = 0; j < i; ++j) g.m[i][j] = g.m[j][i], g.abs[i][j] = g.abs[j][i];
  }
  return g;
}

Metric zone_metric(const gemmi::UnitCell& u) {
  const double a = u.a, b = u.b, c = u.c;
  const double ca = std::cos(u.alpha * deg), cb = std::cos(u.beta * deg), cg = std::cos(u.gamma * deg);
  Metric g = {{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}}, {}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g.abs[i][j] = std::fabs(g.m[i][j]);
  return g;
}

// The form p·M·q, and what rounding errs in proportion to: the sum of the
// absolute values of its terms and of the parts of each metric element. Where
// they cancel, in oblique cells and for indices of mixed signs, that sum is
// far larger than the form.
double form(const Metric& g, const i16 (&p)[3], const i16 (&q)[3]) {
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum += g.m[i][j] * p[i] * q[j];
  return sum;
}
double abs_form(const Metric& g, const i16 (&p)[3], const i16 (&q)[3]) {
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum += g.abs[i][j] * std::fabs(double(p[i]) * q[j]);
  return sum;
}

// The squared volume of the unit cell, 1 - cos²alpha - cos²beta - cos²gamma
// + 2·cos alpha·cos beta·cos gamma, which the spacing divides by, against the
// sum of its parts.
double volume_condition(const gemmi::UnitCell& u) {
  const double ca = std::cos(u.alpha * deg), cb = std::cos(u.beta * deg), cg = std::cos(u.gamma * deg);
  return (1 + ca * ca + cb * cb + cg * cg + 2 * std::fabs(ca * cb * cg)) /
         (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

// Each side rounds a few dozen times: 64 ulps of the terms' sum covers both.
constexpr double ulps = 64 * 0x1p-52;

TEST(Oracle, SpacingAgreesWithGemmi) {
  Cells cells(20261221);
  for (char system : systems) {
    double worst = 0;  // of the error in its tolerance
    for (int n = 0; n < per_system; ++n) {
      const Sample s = cells.next(system);
      const bool big = n % 2;
      i16 t[3];
      for (i16& i : t) i = big ? cells.any() : cells.small();
      if (t[0] == 0 && t[1] == 0 && t[2] == 0) t[0] = 1;
      const Cell& g = s.cell;
      const double d = test::spacing(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t[0], t[1], t[2], system);
      const double expected = s.unit.calculate_d({{t[0], t[1], t[2]}});
      // 1/d² is the form h·V²G*·h over V²; d = (1/d²)^-1/2 halves their relative error.
      const Metric m = plane_metric(s.unit);
      const double tol = ulps * (abs_form(m, t, t) / form(m, t, t) + volume_condition(s.unit)) / 2 * expected;
      worst = std::max(worst, std::fabs(d - expected) / tol);
      ASSERT_NEAR(d, expected, tol) << "system " << system << " (" << t[0] << ' ' << t[1] << ' ' << t[2]
                                    << ") a " << g.a << " b " << g.b << " c " << g.c << " angles " << g.alpha
                                    << ' ' << g.beta << ' ' << g.gamma;
    }
    RecordProperty(std::string("worst_d_in_tolerances_") + system, std::to_string(worst));
  }
}

using AngleFn = double (*)(double, double, double, double, double, double, i16, i16, i16, i16, i16, i16, char);
using VectorFn = gemmi::Vec3 (*)(const gemmi::UnitCell&, const i16 (&)[3]);
using MetricFn = Metric (*)(const gemmi::UnitCell&);

// cos = N / sqrt(Q1·Q2) errs by delta: the error of N, and cos times half the
// relative errors of Q1 and Q2. The angle then errs by delta / sin(angle),
// but by no more than sqrt(2·delta) at 0 and pi, where acos loses half the
// digits: about 1e-8 for a delta of some ulps.
double angle_tol(const Metric& m, const i16 (&p)[3], const i16 (&q)[3], double angle) {
  const double Q1 = form(m, p, p), Q2 = form(m, q, q);
  const double delta = ulps * (abs_form(m, p, q) / std::sqrt(Q1 * Q2)
                               + std::fabs(std::cos(angle)) * (abs_form(m, p, p) / Q1 + abs_form(m, q, q) / Q2) / 2);
  return delta / std::max(std::sin(angle), std::sqrt(delta / 2));
}

// Pairs of four kinds in turn: small, anywhere in 16 bits, parallel (one a
// multiple of the other) and opposite.
void check_angles(AngleFn angle, VectorFn vector, MetricFn metric, const char* what) {
  Cells cells(1912);
  for (char system : systems) {
    if (system == '5') continue;  // no angle formula: 999
    double worst = 0;  // of the error in its tolerance
    for (int n = 0; n < per_system; ++n) {
      const Sample s = cells.next(system);
      i16 p[3], q[3];
      const int kind = n % 4;
      for (i16& i : p) i = kind == 0 ? cells.small() : cells.any();
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = 1;
      if (kind >= 2) {  // a multiple, kept in 16 bits, of a smaller triple
        const int m = 1 + cells.pick(9);
        for (i16& i : p) i = i16(i / (m * 4));
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[2] = 1;
        for (int i = 0; i < 3; ++i) q[i] = i16((kind == 2 ? m : -m) * p[i]);
      } else {
        for (i16& i : q) i = kind == 0 ? cells.small() : cells.any();
        if (q[0] == 0 && q[1] == 0 && q[2] == 0) q[1] = 1;
      }
      const Cell& g = s.cell;
      const double result = angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], q[0], q[1], q[2], system);
      const auto where = [&] {
        std::ostringstream text;
        text << what << " system " << system << " (" << p[0] << ' ' << p[1] << ' ' << p[2] << ")/(" << q[0] << ' '
             << q[1] << ' ' << q[2] << ") a " << g.a << " b " << g.b << " c " << g.c << " angles " << g.alpha << ' '
             << g.beta << ' ' << g.gamma;
        return text.str();
      };
      if (kind >= 2) {  // parallel and opposite pairs: exactly 0 and pi
        ASSERT_EQ(result, kind == 2 ? 0 : pi) << where();
        continue;
      }
      const double expected = angle_between(vector(s.unit, p), vector(s.unit, q));
      const double tol = angle_tol(metric(s.unit), p, q, expected);
      worst = std::max(worst, std::fabs(result - expected) / tol);
      ASSERT_NEAR(result, expected, tol) << where();
    }
    ::testing::Test::RecordProperty(std::string("worst_angle_in_tolerances_") + what + system, std::to_string(worst));
  }
}

TEST(Oracle, PlanarAngleIsTheAngleOfTheReciprocalVectors) {
  check_angles(test::planar_angle, reciprocal, plane_metric, "planar_");
}

TEST(Oracle, ZonalAngleIsTheAngleOfTheDirectVectors) {
  check_angles(test::zonal_angle, direct, zone_metric, "zonal_");
}

// The volume, the reciprocal cell, lengths of lattice vectors and angles
// between plane normals and directions of real crystals, against gemmi's
// UnitCell, which takes them from its orthogonalisation and fractionalisation
// matrices. In cells of these shapes both sides round a few dozen times.
struct Crystal {
  const char* name;
  char system;
  double a, b, c, alpha, beta, gamma;  // degrees
};

const Crystal crystals[] = {
    {"halite", '1', 5.6402, 5.6402, 5.6402, 90, 90, 90},
    {"rutile", '2', 4.5937, 4.5937, 2.9587, 90, 90, 90},
    {"forsterite", '3', 4.7535, 10.1943, 5.9807, 90, 90, 90},
    {"zinc", '4', 2.6649, 2.6649, 4.9468, 90, 90, 120},
    {"calcite, primitive rhombohedral cell", '5', 6.375, 6.375, 6.375, 46.08, 46.08, 46.08},
    {"gypsum", '6', 5.679, 15.202, 6.522, 90, 118.43, 90},
    {"kyanite", '7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03},
    {"albite", '7', 8.137, 12.785, 7.158, 94.26, 116.60, 87.71},
};

constexpr double crystal_tol = 1e-12;

TEST(Oracle, QuantitiesOfRealCrystalsAgreeWithGemmi) {
  const i16 directions[][3] = {{1, 0, 0}, {1, 1, 1}, {2, -1, 3}, {-5, 7, 4}, {1, 1, -2}};
  const i16 planes[][3] = {{1, 0, 0}, {1, 1, 1}, {-1, 2, 0}, {3, -2, 5}, {0, 0, 1}};
  for (const Crystal& x : crystals) {
    const gemmi::UnitCell u(x.a, x.b, x.c, x.alpha, x.beta, x.gamma);
    const double alpha = x.alpha * deg, beta = x.beta * deg, gamma = x.gamma * deg;
    // Angles to crystal_tol of a radian at least: gemmi's parallel pairs are a rounding away from 0.
    const auto near = [&](double value, double expected, const char* what, double least = 0) {
      EXPECT_NEAR(value, expected, crystal_tol * std::fmax(std::fabs(expected), least)) << x.name << ", " << what;
    };
    near(test::volume(x.a, x.b, x.c, alpha, beta, gamma, x.system), u.volume, "volume");
    const lattice::ReciprocalCell r = test::reciprocal_cell(x.a, x.b, x.c, alpha, beta, gamma, x.system);
    near(r.ar, u.ar, "a*");
    near(r.br, u.br, "b*");
    near(r.cr, u.cr, "c*");
    near(r.alphar, std::acos(u.cos_alphar), "alpha*", 1);
    near(r.betar, std::acos(u.cos_betar), "beta*", 1);
    near(r.gammar, std::acos(u.cos_gammar), "gamma*", 1);
    for (const auto& t : directions) {
      near(test::length(x.a, x.b, x.c, alpha, beta, gamma, t[0], t[1], t[2], x.system),
           u.orthogonalize(gemmi::Fractional(gemmi::Vec3(t[0], t[1], t[2]))).length(), "length");
      for (const auto& h : planes)
        near(test::normal_angle(x.a, x.b, x.c, alpha, beta, gamma, h[0], h[1], h[2], t[0], t[1], t[2], x.system),
             angle_between(reciprocal(u, h), direct(u, t)), "normal angle", 1);
    }
  }
}

}  // namespace

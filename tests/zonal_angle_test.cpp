#include <gtest/gtest.h>

#include <cmath>

#include "lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

double rho(char system, const Cell& g, i16 u1, i16 v1, i16 w1, i16 u2, i16 v2, i16 w2) {
  return lattice::zonal_angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, u1, v1, w1, u2, v2, w2, system);
}

struct Known {
  const char* why;
  char system;
  Cell cell;
  i16 u1, v1, w1, u2, v2, w2;
  double rho;
};

const Cell zero = {0, 0, 0, 0, 0, 0};
const double beta = 1.9, alpha = 1.2, gamma = 1.7;

// Textbook angles of each system's formula. The parameters that a system does
// not read are set to nonsense, so that a branch reading one shows.
const Known known[] = {
    {"cubic axes", '1', zero, 1, 0, 0, 0, 0, 1, pi / 2},
    {"cubic [111]/[100]", '1', zero, 1, 1, 1, 1, 0, 0, std::acos(1 / std::sqrt(3.0))},
    {"cubic [110]/[111]", '1', zero, 1, 1, 0, 1, 1, 1, std::acos(2 / std::sqrt(6.0))},
    {"cubic [110]/[-100], obtuse not folded", '1', zero, 1, 1, 0, -1, 0, 0, 3 * pi / 4},
    {"tetragonal [101]/[001]", '2', {1, 99, std::sqrt(3.0), 0, 0, 0}, 1, 0, 1, 0, 0, 1, pi / 6},
    {"tetragonal [110]/[100]", '2', {1, 99, std::sqrt(3.0), 0, 0, 0}, 1, 1, 0, 1, 0, 0, pi / 4},
    {"orthorhombic [110]/[100]", '3', {3, 4, 5, 0, 0, 0}, 1, 1, 0, 1, 0, 0, std::acos(3.0 / 5)},
    {"orthorhombic [011]/[001]", '3', {3, 4, 5, 0, 0, 0}, 0, 1, 1, 0, 0, 1, std::acos(5 / std::sqrt(41.0))},
    {"hexagonal [100]/[010]", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 0, 1, 0, 2 * pi / 3},
    {"hexagonal [100]/[110]", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 1, 1, 0, pi / 3},
    {"hexagonal [100]/[001]", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 0, 0, 1, pi / 2},
    {"hexagonal [110]/[-110]", '4', {2, 99, 3, 0, 0, 0}, 1, 1, 0, -1, 1, 0, pi / 2},
    {"hexagonal [101]/[001], c/a enters", '4', {2, 99, 2 * std::sqrt(3.0), 0, 0, 0}, 1, 0, 1, 0, 0, 1, pi / 6},
    {"monoclinic [100]/[001]", '6', {3, 5, 7, 99, beta, 99}, 1, 0, 0, 0, 0, 1, beta},
    {"monoclinic [010]/[101]", '6', {3, 5, 7, 99, beta, 99}, 0, 1, 0, 1, 0, 1, pi / 2},
    {"monoclinic [101]/[100]", '6', {1, 5, 1, 99, 2 * pi / 3, 99}, 1, 0, 1, 1, 0, 0, pi / 3},
    {"triclinic [100]/[010]", '7', {3, 5, 7, alpha, beta, gamma}, 1, 0, 0, 0, 1, 0, gamma},
    {"triclinic [010]/[001]", '7', {3, 5, 7, alpha, beta, gamma}, 0, 1, 0, 0, 0, 1, alpha},
    {"triclinic [100]/[001]", '7', {3, 5, 7, alpha, beta, gamma}, 1, 0, 0, 0, 0, 1, beta},
    // Far beyond the 16-bit sums, exact in 64-bit integers.
    {"cubic product of sums beyond 2^63", '1', zero, -32768, -32768, -32768, 32767, 32767, 32767, pi},
    {"cubic [32767 -32768 0]/[1 0 0]", '1', zero, 32767, -32768, 0, 1, 0, 0,
     std::acos(32767 / std::sqrt(32767.0 * 32767 + 32768.0 * 32768))},
    {"hexagonal [32767 -32768 0]/[1 0 0]", '4', {2, 99, 3, 0, 0, 0}, 32767, -32768, 0, 1, 0, 0,
     std::acos((32767 + 0.5 * 32768) / std::sqrt(32767.0 * 32767 + 32768.0 * 32768 + 32767.0 * 32768))},
};

TEST(ZonalAngle, KnownValues) {
  for (const Known& t : known)
    EXPECT_NEAR(rho(t.system, t.cell, t.u1, t.v1, t.w1, t.u2, t.v2, t.w2), t.rho, rel_tol) << t.why;
}

// Integer cosines: these must come out exact, whatever the cell.
TEST(ZonalAngle, CubicExactAndCellFree) {
  EXPECT_EQ(rho('1', zero, 1, 1, 1, 1, 1, 1), 0);
  EXPECT_EQ(rho('1', zero, 2, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(rho('1', zero, 1, 0, 0, -1, 0, 0), pi);
  EXPECT_EQ(rho('1', zero, 9, 10, 0, 9, 10, 0), 0);
  EXPECT_EQ(rho('1', {4, 5, 6, 1, 2, 3}, 1, 1, 0, 1, 1, 1), rho('1', zero, 1, 1, 0, 1, 1, 1));
}

struct SystemCell {
  char system;
  Cell cell;
};
// One cell of each non-cubic system, with every angle its system implies exactly.
const SystemCell cells[] = {
    {'2', {4, 4, 7, pi / 2, pi / 2, pi / 2}},
    {'3', {3.7, 5.3, 6.1, pi / 2, pi / 2, pi / 2}},
    {'4', {3.7, 3.7, 6.1, pi / 2, pi / 2, 2 * pi / 3}},
    {'6', {3.7, 5.3, 6.1, pi / 2, 1.9, pi / 2}},
    {'7', {3.7, 5.3, 6.1, 1.3, 1.9, 1.7}},
};
const i16 triples[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, -1, 0}, {1, 2, 3},
                          {-3, 2, 5}, {7, -4, -2}, {100, -99, 80}, {-32768, 32767, 1000}};

// Parallel axes can round to a cosine just past ±1; they must still give 0
// and pi, not NaN.
TEST(ZonalAngle, ParallelAndOppositeAxes) {
  for (const SystemCell& s : cells)
    for (const auto& t : triples) {
      const i16 u = t[0], v = t[1], w = t[2];
      EXPECT_NEAR(rho(s.system, s.cell, u, v, w, u, v, w), 0, edge_tol) << s.system;
      for (int n : {2, 3, 7, 300}) {
        if (std::abs(n * u) > 32767 || std::abs(n * v) > 32767 || std::abs(n * w) > 32767) continue;
        const i16 nu = i16(n * u), nv = i16(n * v), nw = i16(n * w);
        EXPECT_NEAR(rho(s.system, s.cell, u, v, w, nu, nv, nw), 0, edge_tol) << s.system << " n " << n;
        EXPECT_NEAR(rho(s.system, s.cell, u, v, w, i16(-nu), i16(-nv), i16(-nw)), pi, edge_tol)
            << s.system << " n " << n;
      }
    }
}

// The general formula describes every special system's geometry; the angle
// does not depend on which axis comes first, nor on the size of the cell.
TEST(ZonalAngle, TriclinicAgreesExchangeAndScale) {
  const SystemCell cubic = {'1', {3.7, 3.7, 3.7, pi / 2, pi / 2, pi / 2}};
  for (const SystemCell& s : {cubic, cells[0], cells[1], cells[2], cells[3]})
    for (const auto& p : triples)
      for (const auto& q : triples) {
        const double expected = rho(s.system, s.cell, p[0], p[1], p[2], q[0], q[1], q[2]);
        if (std::fabs(expected) < 1e-6 || std::fabs(expected - pi) < 1e-6) continue;  // acos ill-conditioned
        EXPECT_NEAR(rho('7', s.cell, p[0], p[1], p[2], q[0], q[1], q[2]), expected, 1e-12) << s.system;
      }
  for (const SystemCell& s : cells) {
    Cell big = s.cell;
    big.a *= 2.5, big.b *= 2.5, big.c *= 2.5;
    for (const auto& p : triples)
      for (const auto& q : triples) {
        const double expected = rho(s.system, s.cell, p[0], p[1], p[2], q[0], q[1], q[2]);
        if (std::fabs(expected) < 1e-6 || std::fabs(expected - pi) < 1e-6) continue;
        EXPECT_NEAR(rho(s.system, s.cell, q[0], q[1], q[2], p[0], p[1], p[2]), expected, 1e-13) << s.system;
        EXPECT_NEAR(rho(s.system, big, p[0], p[1], p[2], q[0], q[1], q[2]), expected, 1e-13) << s.system;
      }
  }
}

TEST(ZonalAngle, RhombohedralAndUnknownSystems) {
  EXPECT_EQ(rho('5', {4, 4, 4, 1, 1, 1}, 1, 0, 0, 0, 1, 0), 999);
  EXPECT_EQ(rho('5', zero, 0, 0, 0, 0, 0, 0), 999);
  for (char system : {'0', '8', 'x', '\0'})
    EXPECT_TRUE(std::isnan(rho(system, {4, 4, 4, pi / 2, pi / 2, pi / 2}, 1, 0, 0, 0, 1, 0))) << int(system);
}

// Three edges 170 degrees apart admit no cell: the metric is indefinite and
// [110]/[101] has a cosine of about -65, which is not brought back to -1.
TEST(ZonalAngle, ImpossibleCellStaysNaN) {
  const double x = 170 * pi / 180;
  EXPECT_TRUE(std::isnan(rho('7', {1, 1, 1, x, x, x}, 1, 1, 0, 1, 0, 1)));
}

}  // namespace

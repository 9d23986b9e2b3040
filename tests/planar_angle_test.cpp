#include <gtest/gtest.h>

#include <cmath>

#include "lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

double phi(char system, const Cell& g, i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  return lattice::planar_angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, h1, k1, l1, h2, k2, l2, system);
}

struct Known {
  const char* why;
  char system;
  Cell cell;
  i16 h1, k1, l1, h2, k2, l2;
  double phi;
};

const Cell zero = {0, 0, 0, 0, 0, 0};
const double beta = 1.9;   // an obtuse monoclinic or triclinic angle
const double alpha = 1.2;  // an acute triclinic angle

// Textbook angles of each system's formula. The parameters that a system does
// not read are set to nonsense, so that a branch reading one shows.
const Known known[] = {
    {"cubic axes", '1', zero, 1, 0, 0, 0, 1, 0, pi / 2},
    {"cubic (111)/(100)", '1', zero, 1, 1, 1, 1, 0, 0, std::acos(1 / std::sqrt(3.0))},
    {"cubic (110)/(111)", '1', zero, 1, 1, 0, 1, 1, 1, std::acos(2 / std::sqrt(6.0))},
    {"cubic (100)/(110)", '1', zero, 1, 0, 0, 1, 1, 0, pi / 4},
    {"cubic (111)/(11-1), obtuse not folded", '1', zero, 1, 1, 1, -1, -1, 1, std::acos(-1.0 / 3)},
    {"tetragonal (101)/(001)", '2', {2, 99, 4, 0, 0, 0}, 1, 0, 1, 0, 0, 1, std::acos(1 / std::sqrt(5.0))},
    {"tetragonal (110)/(100)", '2', {2, 99, 4, 0, 0, 0}, 1, 1, 0, 1, 0, 0, pi / 4},
    {"tetragonal with a = c is cubic", '2', {3, 99, 3, 0, 0, 0}, 1, 1, 0, 1, 1, 1, std::acos(2 / std::sqrt(6.0))},
    {"orthorhombic (110)/(100)", '3', {1, 2, 3, 0, 0, 0}, 1, 1, 0, 1, 0, 0, std::acos(2 / std::sqrt(5.0))},
    {"orthorhombic a*/b*", '3', {1, 2, 3, 0, 0, 0}, 1, 0, 0, 0, 1, 0, pi / 2},
    {"orthorhombic b*/c*", '3', {1, 2, 3, 0, 0, 0}, 0, 1, 0, 0, 0, 1, pi / 2},
    {"orthorhombic (011)/(001)", '3', {1, 2, 3, 0, 0, 0}, 0, 1, 1, 0, 0, 1, std::acos(2 / std::sqrt(13.0))},
    {"hexagonal (100)/(010)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 0, 1, 0, pi / 3},
    {"hexagonal (100)/(1-10)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 1, -1, 0, pi / 3},
    {"hexagonal (110)/(100)", '4', {2, 99, 3, 0, 0, 0}, 1, 1, 0, 1, 0, 0, pi / 6},
    {"hexagonal (001)/(hk0)", '4', {2, 99, 3, 0, 0, 0}, 0, 0, 1, 2, -3, 0, pi / 2},
    {"hexagonal (101)/(001)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 1, 0, 0, 1, pi / 3},
    {"monoclinic a*/c*", '6', {3, 5, 7, 99, beta, 99}, 1, 0, 0, 0, 0, 1, pi - beta},
    {"monoclinic b*/(h0l)", '6', {3, 5, 7, 99, beta, 99}, 0, 1, 0, 2, 0, -3, pi / 2},
    {"monoclinic at right angle is orthorhombic", '6', {1, 2, 3, 99, pi / 2, 99}, 1, 1, 0, 1, 0, 0,
     std::acos(2 / std::sqrt(5.0))},
    {"triclinic b*/c*", '7', {3, 5, 7, alpha, pi / 2, pi / 2}, 0, 1, 0, 0, 0, 1, pi - alpha},
    {"triclinic a*/c*", '7', {3, 5, 7, pi / 2, beta, pi / 2}, 1, 0, 0, 0, 0, 1, pi - beta},
    {"triclinic a*/b*", '7', {3, 5, 7, pi / 2, pi / 2, alpha}, 1, 0, 0, 0, 1, 0, pi - alpha},
    // Far beyond the 16-bit sums, exact in 64-bit integers.
    {"cubic (30000 1 1) with itself", '1', zero, 30000, 1, 1, 30000, 1, 1, 0},
    {"cubic product of sums beyond 2^63", '1', zero, -32768, -32768, -32768, 32767, 32767, 32767, pi},
    {"cubic (32767 -32768 0)/(1 0 0)", '1', zero, 32767, -32768, 0, 1, 0, 0,
     std::acos(32767 / std::sqrt(32767.0 * 32767 + 32768.0 * 32768))},
};

TEST(PlanarAngle, KnownValues) {
  for (const Known& t : known)
    EXPECT_NEAR(phi(t.system, t.cell, t.h1, t.k1, t.l1, t.h2, t.k2, t.l2), t.phi, rel_tol) << t.why;
}

// Integer cosines: these must come out exact, whatever the cell.
TEST(PlanarAngle, CubicExactAndCellFree) {
  EXPECT_EQ(phi('1', zero, 1, 2, 3, 1, 2, 3), 0);
  EXPECT_EQ(phi('1', zero, 1, 2, 3, 2, 4, 6), 0);
  EXPECT_EQ(phi('1', zero, 1, 0, 0, -1, 0, 0), pi);
  EXPECT_EQ(phi('1', zero, 9, 10, 0, 9, 10, 0), 0);
  EXPECT_EQ(phi('1', {4, 5, 6, 1, 2, 3}, 1, 1, 0, 1, 1, 1), phi('1', zero, 1, 1, 0, 1, 1, 1));
}

// One cell of each non-cubic system, with every angle its system implies exactly.
struct SystemCell {
  char system;
  Cell cell;
};
const SystemCell cells[] = {
    {'2', {4, 4, 7, pi / 2, pi / 2, pi / 2}},
    {'3', {3.7, 5.3, 6.1, pi / 2, pi / 2, pi / 2}},
    {'4', {3.7, 3.7, 6.1, pi / 2, pi / 2, 2 * pi / 3}},
    {'6', {3.7, 5.3, 6.1, pi / 2, 1.9, pi / 2}},
    {'7', {3.7, 5.3, 6.1, 1.3, 1.9, 1.7}},
};
const i16 triples[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, -1, 0}, {1, 2, 3},
                          {-3, 2, 5}, {7, -4, -2}, {100, -99, 80}, {-32768, 32767, 1000}};

// Parallel planes often round to a cosine just past ±1; they must still give
// 0 and pi, not NaN.
TEST(PlanarAngle, ParallelAndAntiparallelPlanes) {
  EXPECT_EQ(phi('2', {4, 4, 7, 0, 0, 0}, 1, 0, 1, 3, 0, 3), 0) << "rounds to a cosine past 1";
  for (const SystemCell& s : cells)
    for (const auto& t : triples) {
      const i16 h = t[0], k = t[1], l = t[2];
      EXPECT_NEAR(phi(s.system, s.cell, h, k, l, h, k, l), 0, edge_tol) << s.system;
      for (int n : {2, 3, 7, 300}) {
        if (std::abs(n * h) > 32767 || std::abs(n * k) > 32767 || std::abs(n * l) > 32767) continue;
        const i16 nh = i16(n * h), nk = i16(n * k), nl = i16(n * l);
        EXPECT_NEAR(phi(s.system, s.cell, h, k, l, nh, nk, nl), 0, edge_tol) << s.system << " n " << n;
        EXPECT_NEAR(phi(s.system, s.cell, h, k, l, i16(-nh), i16(-nk), i16(-nl)), pi, edge_tol)
            << s.system << " n " << n;
      }
    }
}

// The general formula describes every special system's geometry; the angle
// does not depend on which plane comes first, nor on the size of the cell.
TEST(PlanarAngle, TriclinicAgreesExchangeAndScale) {
  const SystemCell cubic = {'1', {3.7, 3.7, 3.7, pi / 2, pi / 2, pi / 2}};
  for (const SystemCell& s : {cubic, cells[0], cells[1], cells[2], cells[3]})
    for (const auto& p : triples)
      for (const auto& q : triples) {
        const double expected = phi(s.system, s.cell, p[0], p[1], p[2], q[0], q[1], q[2]);
        if (std::fabs(expected) < 1e-6 || std::fabs(expected - pi) < 1e-6) continue;  // acos ill-conditioned
        EXPECT_NEAR(phi('7', s.cell, p[0], p[1], p[2], q[0], q[1], q[2]), expected, 1e-12) << s.system;
      }
  for (const SystemCell& s : cells) {
    Cell big = s.cell;
    big.a *= 2.5, big.b *= 2.5, big.c *= 2.5;
    for (const auto& p : triples)
      for (const auto& q : triples) {
        const double expected = phi(s.system, s.cell, p[0], p[1], p[2], q[0], q[1], q[2]);
        if (std::fabs(expected) < 1e-6 || std::fabs(expected - pi) < 1e-6) continue;
        EXPECT_NEAR(phi(s.system, s.cell, q[0], q[1], q[2], p[0], p[1], p[2]), expected, 1e-13) << s.system;
        EXPECT_NEAR(phi(s.system, big, p[0], p[1], p[2], q[0], q[1], q[2]), expected, 1e-13) << s.system;
      }
  }
}

TEST(PlanarAngle, RhombohedralAndUnknownSystems) {
  EXPECT_EQ(phi('5', {4, 4, 4, 1, 1, 1}, 1, 0, 0, 0, 1, 0), 999);
  EXPECT_EQ(phi('5', zero, 0, 0, 0, 0, 0, 0), 999);
  for (char system : {'0', '8', 'x', '\0'})
    EXPECT_TRUE(std::isnan(phi(system, {4, 4, 4, pi / 2, pi / 2, pi / 2}, 1, 0, 0, 0, 1, 0))) << int(system);
}

// A cell that cannot exist is not forced into range.
TEST(PlanarAngle, ImpossibleCellStaysNaN) {
  const Cell flat = {3, 4, 5, 0.2, 2.9, 0.3};  // alpha + gamma < beta: no such cell
  EXPECT_TRUE(std::isnan(phi('7', flat, 1, 0, 0, 0, 0, 1)));
}

}  // namespace

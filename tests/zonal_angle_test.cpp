/*
 * Checks the angle between two lattice directions against values worked out by hand, in radians.
 * Each row of a table holds a crystal system, a cell, two index triples and the expected angle;
 * one test walks the table and passes each row through a helper to the library's calculation. The
 * rows share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

// Spreads the cell into separate arguments and fills in no implied edge or angle, so the nonsense
// in a row reaches the library as it stands.
double rho(char system, const Cell& g, i16 u1, i16 v1, i16 w1, i16 u2, i16 v2, i16 w2) {
  return test::zonal_angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, u1, v1, w1, u2, v2, w2, system);
}

struct Known {
  const char* why;
  char system;
  Cell cell;
  i16 u1, v1, w1, u2, v2, w2;
  // Runs from 0 to pi and keeps its obtuse half. For orthorhombic [110]/[100] with a = 3 and b =
  // 4, [110] is 5 long, so the cosine is 3/5.
  double rho;
};

// Cubic angles depend on the indices alone; dividing by this zero edge would give NaN and fail the
// row.
const Cell zero = {0, 0, 0, 0, 0, 0};
// Radians, and all different, so that a formula taking the wrong angle misses the expected value.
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
    {"cubic product of sums beyond 2^63, not parallel", '1', zero, -32768, -32768, -32768, 32767, 32767, -32768,
     std::acos(-32766 / std::sqrt(3 * (2.0 * 32767 * 32767 + 32768.0 * 32768)))},
    {"cubic [32767 -32768 0]/[1 0 0]", '1', zero, 32767, -32768, 0, 1, 0, 0,
     std::acos(32767 / std::sqrt(32767.0 * 32767 + 32768.0 * 32768))},
    {"hexagonal [32767 -32768 0]/[1 0 0]", '4', {2, 99, 3, 0, 0, 0}, 32767, -32768, 0, 1, 0, 0,
     std::acos((32767 + 0.5 * 32768) / std::sqrt(32767.0 * 32767 + 32768.0 * 32768 + 32767.0 * 32768))},
};

TEST(ZonalAngle, KnownValues) {
  // The tolerance is absolute here, 1e-14 radians, and NaN fails it.
  for (const Known& t : known)
    EXPECT_NEAR(rho(t.system, t.cell, t.u1, t.v1, t.w1, t.u2, t.v2, t.w2), t.rho, rel_tol) << t.why;
}

}  // namespace

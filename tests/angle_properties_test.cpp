// What holds for both angles, between planes and between zone axes, in every
// system: parallel and opposite pairs, the agreement of the general triclinic
// formula with each special one, and the symmetries of an angle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

// One cell of each non-cubic system but the rhombohedral, with every angle its
// system implies exactly.
const SystemCell cells[] = {
    {'2', {4, 4, 7, pi / 2, pi / 2, pi / 2}},
    {'3', {3.7, 5.3, 6.1, pi / 2, pi / 2, pi / 2}},
    {'4', {3.7, 3.7, 6.1, pi / 2, pi / 2, 2 * pi / 3}},
    {'6', {3.7, 5.3, 6.1, pi / 2, 1.9, pi / 2}},
    {'7', {3.7, 5.3, 6.1, 1.3, 1.9, 1.7}},
};
const SystemCell cubic = {'1', {3.7, 3.7, 3.7, pi / 2, pi / 2, pi / 2}};

using Triple = i16[3];
const Triple triples[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, -1, 0}, {1, 2, 3},
                          {-3, 2, 5}, {7, -4, -2}, {100, -99, 80}, {-32768, 32767, 1000}};

class AngleProperties : public ::testing::TestWithParam<Calculation> {
 protected:
  static double angle(char system, const Cell& g, const Triple& p, const Triple& q) {
    return GetParam().fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], q[0], q[1], q[2], system);
  }
  // acos is ill-conditioned near 0 and pi, where agreement is checked elsewhere.
  static bool well_conditioned(double angle) { return std::fabs(angle) > 1e-6 && std::fabs(angle - pi) > 1e-6; }
};

// Parallel pairs often round to a cosine just past ±1; they must still give
// exactly 0 and pi, not NaN nor a residue of rounding.
TEST_P(AngleProperties, ParallelAndOppositePairs) {
  for (const SystemCell& s : cells)
    for (const Triple& t : triples) {
      EXPECT_EQ(angle(s.system, s.cell, t, t), 0) << s.system;
      for (int n : {2, 3, 7, 300}) {
        if (std::abs(n * t[0]) > 32767 || std::abs(n * t[1]) > 32767 || std::abs(n * t[2]) > 32767) continue;
        const Triple same = {i16(n * t[0]), i16(n * t[1]), i16(n * t[2])};
        const Triple opposite = {i16(-same[0]), i16(-same[1]), i16(-same[2])};
        EXPECT_EQ(angle(s.system, s.cell, t, same), 0) << s.system << " n " << n;
        EXPECT_EQ(angle(s.system, s.cell, t, opposite), pi) << s.system << " n " << n;
      }
    }
}

// Of the pairs of triples, those compared below: all but the ten of a triple
// with itself, for no two distinct triples here are parallel, or within
// 1e-6 of it. Every angle is a number, so that a system whose angles were
// all NaN would not be compared with nothing.
constexpr int distinct_pairs = 90;

// The general formula describes each special system's geometry.
TEST_P(AngleProperties, TriclinicAgreesWithEverySystem) {
  for (const SystemCell& s : {cubic, cells[0], cells[1], cells[2], cells[3]}) {
    int compared = 0;
    for (const Triple& p : triples)
      for (const Triple& q : triples) {
        const double expected = angle(s.system, s.cell, p, q);
        EXPECT_FALSE(std::isnan(expected)) << s.system << ": " << p[0] << " " << p[1] << " " << p[2];
        if (!well_conditioned(expected)) continue;
        ++compared;
        EXPECT_NEAR(angle('7', s.cell, p, q), expected, 1e-12) << s.system;
      }
    EXPECT_EQ(compared, distinct_pairs) << s.system;
  }
}

// The angle does not depend on which of the two comes first, nor on the size
// of the cell.
TEST_P(AngleProperties, ExchangeAndScale) {
  for (const SystemCell& s : cells) {
    Cell big = s.cell;
    big.a *= 2.5, big.b *= 2.5, big.c *= 2.5;
    int compared = 0;
    for (const Triple& p : triples)
      for (const Triple& q : triples) {
        const double expected = angle(s.system, s.cell, p, q);
        EXPECT_FALSE(std::isnan(expected)) << s.system << ": " << p[0] << " " << p[1] << " " << p[2];
        if (!well_conditioned(expected)) continue;
        ++compared;
        EXPECT_NEAR(angle(s.system, s.cell, q, p), expected, 1e-13) << s.system;
        EXPECT_NEAR(angle(s.system, big, p, q), expected, 1e-13) << s.system;
      }
    EXPECT_EQ(compared, distinct_pairs) << s.system;
  }
}

// The cubic cosine is a quotient of integers, the same for planes and zone
// axes: these come out exact, and no cell parameter enters.
TEST_P(AngleProperties, CubicExactAndCellFree) {
  const Cell zero = {0, 0, 0, 0, 0, 0}, odd = {4, 5, 6, 1, 2, 3};
  const struct {
    const char* why;
    Triple p, q;
    double angle;
  } exact[] = {
      {"a triple with itself", {1, 2, 3}, {1, 2, 3}, 0},
      {"a triple and its double", {1, 2, 3}, {2, 4, 6}, 0},
      {"opposite triples", {1, 0, 0}, {-1, 0, 0}, pi},
      {"both sums of squares 181", {9, 10, 0}, {9, 10, 0}, 0},
      {"perpendicular axes", {1, 0, 0}, {0, 1, 0}, std::acos(0.0)},
  };
  for (const auto& t : exact) {
    EXPECT_EQ(angle('1', zero, t.p, t.q), t.angle) << t.why;
    EXPECT_EQ(angle('1', odd, t.p, t.q), t.angle) << t.why;
  }
  const Triple p = {1, 1, 0}, q = {1, 1, 1};
  EXPECT_EQ(angle('1', odd, p, q), angle('1', zero, p, q)) << "no cell parameter enters";
}

TEST_P(AngleProperties, RhombohedralAndUnknownSystems) {
  const Triple x = {1, 0, 0}, y = {0, 1, 0}, none = {0, 0, 0};
  EXPECT_EQ(angle('5', {4, 4, 4, 1, 1, 1}, x, y), 999);
  EXPECT_EQ(angle('5', {0, 0, 0, 0, 0, 0}, none, none), 999);
  for (char system : {'0', '8', 'x', '\0'})
    EXPECT_TRUE(std::isnan(angle(system, cubic.cell, x, y))) << int(system);
}

INSTANTIATE_TEST_SUITE_P(, AngleProperties,
                         ::testing::Values(Calculation{"planar_angle", test::planar_angle},
                                           Calculation{"zonal_angle", test::zonal_angle}),
                         [](const ::testing::TestParamInfo<Calculation>& info) { return info.param.name; });

}  // namespace

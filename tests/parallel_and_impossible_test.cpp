// Two things that no rounding may blur: parallel and opposite index triples
// give exactly 0 and pi in every cell, and angles that admit no cell give NaN
// in every calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

const Calculation calculations[] = {{"planar_angle", test::planar_angle}, {"zonal_angle", test::zonal_angle}};

constexpr double deg = pi / 180;

// Cells of every system but the rhombohedral (which has no angles), oblique
// ones with angles from 5 to 175 degrees: there the terms of the cosine
// cancel most, and before parallel pairs were told in integers, about 7 in
// 100 of them came out as a residue of 1.5e-8 or as NaN.
std::vector<SystemCell> sweep() {
  std::vector<SystemCell> cells = {{'1', {3.7, 3.7, 3.7, pi / 2, pi / 2, pi / 2}}};
  for (double c : {0.3, 1.0, 6.1, 40.0}) {
    cells.push_back({'2', {3.7, 3.7, c, pi / 2, pi / 2, pi / 2}});
    cells.push_back({'3', {3.7, 5.3, c, pi / 2, pi / 2, pi / 2}});
    cells.push_back({'4', {3.7, 3.7, c, pi / 2, pi / 2, 2 * pi / 3}});
  }
  for (int beta = 5; beta <= 175; beta += 5) cells.push_back({'6', {3.7, 5.3, 6.1, pi / 2, beta * deg, pi / 2}});
  for (int alpha = 5; alpha <= 175; alpha += 10)
    for (int beta = 5; beta <= 175; beta += 10)
      for (int gamma = 5; gamma <= 175; gamma += 10)
        if (test::cell_exists(alpha * deg, beta * deg, gamma * deg, '7'))
          cells.push_back({'7', {3.7, 5.3, 6.1, alpha * deg, beta * deg, gamma * deg}});
  return cells;
}

TEST(ParallelPairs, ExactlyZeroOrPiInEveryCell) {
  const i16 triples[][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0}, {-2, -3, -1}, {1, 2, 3},
                            {7, -4, -2}, {3, 0, 5}, {100, -99, 80}, {-300, 1, 299}};
  std::vector<std::string> wrong;
  std::size_t pairs = 0;
  for (const SystemCell& s : sweep())
    for (const auto& t : triples)
      for (int n : {1, 2, 3, 7, 100, -1, -2, -5, -100}) {
        if (std::abs(n * t[0]) > 32767 || std::abs(n * t[1]) > 32767 || std::abs(n * t[2]) > 32767) continue;
        const i16 h2 = i16(n * t[0]), k2 = i16(n * t[1]), l2 = i16(n * t[2]);
        for (const auto& calc : calculations) {
          const Cell& g = s.cell;
          const double angle = calc.fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t[0], t[1], t[2], h2, k2, l2, s.system);
          ++pairs;
          if (angle != (n > 0 ? 0 : pi))
            wrong.push_back(std::string(calc.name) + " system " + s.system + " angles " +
                            std::to_string(g.alpha / deg) + " " + std::to_string(g.beta / deg) + " " +
                            std::to_string(g.gamma / deg) + " (" + std::to_string(t[0]) + " " +
                            std::to_string(t[1]) + " " + std::to_string(t[2]) + ") times " +
                            std::to_string(n) + ": " + std::to_string(angle));
        }
      }
  EXPECT_GT(pairs, 100000u);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << pairs << " pairs, the first: " << wrong.front();
}

// The triple 0 0 0 is parallel to everything and names nothing.
// Cells so thin that every metric form gives up: parallel triples are told
// from the integers before any metric is formed.
TEST(ParallelPairs, FromTheIntegersWhereNoFormHolds) {
  struct Row {
    const char* why;
    SystemCell cell;
    i16 p[3], q[3];
    double angle;
  };
  const double beta = pi / 180 * 179.99999999995924, edge = 1e-40;
  const Row rows[] = {
      {"monoclinic, beta 7e-13 radians short of pi: the same plane twice",
       {'6', {15.5842120344532, 7.23524, 2.524876824161053, pi / 2, beta, pi / 2}}, {1, 0, 0}, {1, 0, 0}, 0},
      {"the same cell, opposite triples", {'6', {15.5842120344532, 7.23524, 2.524876824161053, pi / 2, beta, pi / 2}},
       {1, 0, 1}, {-3, 0, -3}, pi},
      {"edges 1e80 apart, beyond the widest ratio the forms take, 1e50: the cell exists all the same",
       {'3', {edge, 1, 1 / edge, pi / 2, pi / 2, pi / 2}}, {1, 2, 3}, {2, 4, 6}, 0},
      // Only in a cell that exists, of a system that there is.
      {"triclinic angles 10, 170 and 10 degrees, which admit no cell",
       {'7', {3, 4, 5, 10 * deg, 170 * deg, 10 * deg}}, {1, 0, 0}, {1, 0, 0}, std::nan("")},
      {"no system '8'", {'8', {3, 4, 5, pi / 2, pi / 2, pi / 2}}, {1, 0, 0}, {1, 0, 0}, std::nan("")},
      {"no system '0'", {'0', {3, 4, 5, pi / 2, pi / 2, pi / 2}}, {1, 0, 0}, {1, 0, 0}, std::nan("")},
      {"the rhombohedral angles stay 999", {'5', {3, 3, 3, deg, deg, deg}}, {1, 0, 0}, {1, 0, 0}, 999},
  };
  for (const Row& r : rows)
    for (const auto& calc : calculations) {
      const Cell& g = r.cell.cell;
      const double angle = calc.fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, r.p[0], r.p[1], r.p[2], r.q[0], r.q[1],
                                   r.q[2], r.cell.system);
      EXPECT_TRUE(angle == r.angle || (std::isnan(angle) && std::isnan(r.angle))) << r.why << ", " << calc.name << ": "
                                                                                  << angle;
    }
}

TEST(ParallelPairs, ZeroTripleIsNaN) {
  for (const auto& calc : calculations) {
    EXPECT_TRUE(std::isnan(calc.fn(4, 4, 4, pi / 2, pi / 2, pi / 2, 0, 0, 0, 1, 2, 3, '1'))) << calc.name;
    EXPECT_TRUE(std::isnan(calc.fn(3, 4, 5, 1.3, 1.9, 1.7, 1, 2, 3, 0, 0, 0, '7'))) << calc.name;
  }
}

const struct {
  const char* why;
  char system;
  double alpha, beta, gamma;  // degrees
  bool exists;
} existence[] = {
    {"an ordinary triclinic cell", '7', 80, 95, 100, true},
    {"alpha + gamma < beta, where the metric alone would put [1 0 0] and [0 1 0] gamma apart", '7', 10, 170, 10,
     false},
    {"flat at 60, 60 and 120, where the formula carries (1 0 0) and (0 1 1) to 3e-8, shown as 0", '7', 60, 60, 120,
     false},
    {"three angles of 120 as the program converts them: just past flat", '7', 120 * 3.141593 / pi,
     120 * 3.141593 / pi, 120 * 3.141593 / pi, false},
    {"alpha + beta + gamma > 360", '7', 130, 130, 130, false},
    {"nearly flat, still a cell", '7', 60, 60, 119, true},
    {"rhombohedral below 120", '5', 119.99, 119.99, 119.99, true},
    {"rhombohedral at 120 as the program converts it", '5', 120 * 3.141593 / pi, 0, 0, false},
    {"rhombohedral beyond 120", '5', 150, 0, 0, false},
    {"the other systems read no angle here", '6', 0, 0, 0, true},
    {"nor the cubic", '1', 0, 0, 0, true},
};

TEST(ImpossibleCells, WhichAnglesAdmitACell) {
  for (const auto& t : existence)
    EXPECT_EQ(test::cell_exists(t.alpha * deg, t.beta * deg, t.gamma * deg, t.system), t.exists) << t.why;
}

// Angles as the program reads and converts them from degrees.
double typed(long units, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, units / std::pow(10.0, decimals));
  return (std::strtod(text, nullptr) * 3.141593) / 180;
}

// Flat angles, one the sum of the other two or the three making 360 degrees,
// typed with up to six decimals in any order, are no cell; the same moved
// towards a cell are one, however thin: a millionth of a degree where one
// angle is the sum of the other two, and a ten-thousandth where they make
// 360, as the conversion with pi as 3.141593 puts 360 degrees 4e-5 degrees
// past 2pi. Angles anywhere from 0 to 180 degrees.
TEST(ImpossibleCells, FlatAnglesAsTyped) {
  std::mt19937_64 random(15);
  std::size_t flat = 0, near = 0;
  std::vector<std::string> wrong;
  const long micro = 1000000;  // six decimals
  while (flat < 200000) {
    const int decimals = int(random() % 7);
    const long unit = std::lround(std::pow(10.0, decimals));
    const long x = 1 + long(random() % std::uint64_t(179 * unit)), y = 1 + long(random() % std::uint64_t(179 * unit));
    const bool sum = random() % 2 == 0;
    const long z = sum ? x + y : 360 * unit - x - y;
    if (z <= 0 || z >= 180 * unit) continue;
    double angles[3] = {typed(x, decimals), typed(y, decimals), typed(z, decimals)};
    const std::size_t at = random() % 3;  // where z stands
    std::swap(angles[2], angles[at]);
    ++flat;
    if (test::cell_exists(angles[0], angles[1], angles[2], '7'))
      wrong.push_back("flat " + std::to_string(angles[0]) + " " + std::to_string(angles[1]) + " " +
                      std::to_string(angles[2]));
    // z moved towards a cell, in millionths of a degree
    const long moved = z * (micro / unit) - (sum ? 1 : 100);
    if (moved <= 0) continue;
    angles[at] = typed(moved, 6);
    ++near;
    if (!test::cell_exists(angles[0], angles[1], angles[2], '7'))
      wrong.push_back("nearly flat " + std::to_string(angles[0]) + " " + std::to_string(angles[1]) + " " +
                      std::to_string(angles[2]));
  }
  EXPECT_GT(near, 150000u);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
}

// No cell, no result: NaN from every calculation, parallel pairs included.
TEST(ImpossibleCells, NaNInEveryCalculation) {
  for (const auto& t : existence) {
    if (t.exists) continue;
    const double alpha = t.alpha * deg;
    const Cell g = t.system == '5' ? Cell{4, 4, 4, alpha, alpha, alpha} : Cell{3, 4, 5, alpha, t.beta * deg, t.gamma * deg};
    // (1 -1 0), with h + k + l = 0, has a finite rhombohedral spacing beyond 120
    // degrees, where both parts of the formula change sign.
    for (const auto& hkl : {std::vector<i16>{1, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, -1, 0}})
      EXPECT_TRUE(std::isnan(test::spacing(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, hkl[0], hkl[1], hkl[2], t.system)))
          << t.why;
    if (t.system == '5') continue;  // no angles: 999
    for (const auto& calc : calculations) {
      for (const auto& pair : {std::vector<i16>{1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 1}})
        EXPECT_TRUE(std::isnan(calc.fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, pair[0], pair[1], pair[2], pair[3],
                                       pair[4], pair[5], t.system)))
            << t.why << " " << calc.name;
      EXPECT_TRUE(std::isnan(calc.fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, 1, 2, 3, 2, 4, 6, t.system)))
          << t.why << " " << calc.name << ", parallel";
    }
  }
}

}  // namespace

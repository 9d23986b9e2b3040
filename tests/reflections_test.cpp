// The list of a cell's reflections: its count against a brute force over
// every index, its representatives and multiplicities, its boundary at D,
// and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "format/number.hpp"
#include "lattice/lattice.hpp"
#include "reflections/reflections.hpp"
#include "reflections/space_group.hpp"
#include "support.hpp"

namespace {

using reflections::Cell;
using reflections::List;
using test::i16;

constexpr double deg = test::pi / 180;

Cell cell(char system, double a, double b, double c, double alpha, double beta, double gamma) {
  return {a, b, c, alpha * deg, beta * deg, gamma * deg, lattice::System(system)};
}

struct Case {
  const char* why;
  Cell cell;
  char centering;
  double D;
  const char* laue = nullptr;  // the holohedry where null
};

const Case cases[] = {
    {"cubic P", cell('1', 5.1, 0, 0, 90, 90, 90), 'P', 0.7},
    {"cubic I, alpha-Fe", cell('1', 2.8665, 0, 0, 90, 90, 90), 'I', 0.45},
    {"cubic F, silicon", cell('1', 5.43088, 0, 0, 90, 90, 90), 'F', 0.6},
    {"tetragonal P, rutile", cell('2', 4.594, 0, 2.959, 90, 90, 90), 'P', 0.5},
    {"tetragonal I, c much longer than a", cell('2', 3.78, 0, 9.51, 90, 90, 90), 'I', 0.6},
    {"orthorhombic P, olivine", cell('3', 4.76, 10.2, 5.98, 90, 90, 90), 'P', 0.8},
    {"orthorhombic A", cell('3', 5.1, 6.3, 7.2, 90, 90, 90), 'A', 0.93},
    {"orthorhombic B", cell('3', 5.1, 6.3, 7.2, 90, 90, 90), 'B', 0.93},
    {"orthorhombic C", cell('3', 5.1, 6.3, 7.2, 90, 90, 90), 'C', 0.93},
    {"orthorhombic I", cell('3', 5.1, 6.3, 7.2, 90, 90, 90), 'I', 0.93},
    {"orthorhombic F", cell('3', 5.1, 6.3, 7.2, 90, 90, 90), 'F', 0.93},
    {"orthorhombic needle, one edge 40 times the others", cell('3', 1.01, 1.13, 40.3, 90, 90, 90), 'P', 0.5},
    {"hexagonal P, quartz", cell('4', 4.913, 0, 5.405, 90, 90, 120), 'P', 0.6},
    {"hexagonal R, calcite on hexagonal axes", cell('4', 4.99, 0, 17.06, 90, 90, 120), 'R', 0.8},
    {"rhombohedral, calcite on its own axes", cell('5', 6.375, 0, 0, 46.1, 0, 0), 'P', 0.8},
    {"rhombohedral, obtuse", cell('5', 5.2, 0, 0, 104.3, 0, 0), 'P', 0.7},
    {"rhombohedral, alpha of 3 degrees: a thin reciprocal cell", cell('5', 10.3, 0, 0, 3.1, 0, 0), 'P', 0.4},
    {"monoclinic P", cell('6', 5.1, 6.2, 7.3, 90, 100, 90), 'P', 0.8},
    {"monoclinic A", cell('6', 5.1, 6.2, 7.3, 90, 100, 90), 'A', 0.8},
    {"monoclinic C", cell('6', 9.7, 8.9, 5.3, 90, 105.6, 90), 'C', 0.8},
    {"monoclinic I", cell('6', 5.1, 6.2, 7.3, 90, 100, 90), 'I', 0.8},
    {"monoclinic, beta of 170 degrees: oblique", cell('6', 5.1, 6.2, 7.3, 90, 170, 90), 'P', 0.7},
    {"monoclinic, beta of 10 degrees", cell('6', 5.1, 6.2, 7.3, 90, 10, 90), 'P', 0.7},
    {"monoclinic, beta of 1e-4 degrees: the frame of half angles", cell('6', 5.1, 6.2, 7.3, 90, 1e-4, 90), 'P', 0.107},
    {"monoclinic, beta 1e-4 degrees from 180", cell('6', 5.1, 6.2, 7.3, 90, 179.9999, 90), 'C', 0.107},
    {"monoclinic, beta of 1e-6 degrees: its triclinic form", cell('6', 5.1, 6.2, 7.3, 90, 1e-6, 90), 'P', 0.21},
    {"monoclinic, beta of 1e-6 degrees, edges of 1e-30: the triclinic form of scaled edges",
     cell('6', 5.1e-30, 6.2e-30, 7.3e-30, 90, 1e-6, 90), 'P', 0.21e-30},
    {"orthorhombic, edges of 1e30: scaled", cell('3', 4.76e30, 10.2e30, 5.98e30, 90, 90, 90), 'P', 0.8e30},
    {"triclinic", cell('7', 5.1, 6.2, 7.3, 80, 95, 100), 'P', 0.8},
    {"triclinic oblique, angles far from 90", cell('7', 4.3, 5.2, 6.1, 30, 40, 55), 'P', 0.8},
    {"triclinic thinner, gamma a thousandth of a degree below alpha + beta", cell('7', 5.1, 6.2, 7.3, 60, 70, 129.999), 'P', 0.15},
    {"triclinic thin, gamma a tenth of a degree below alpha + beta", cell('7', 5.1, 6.2, 7.3, 60, 70, 129.9), 'P', 0.9},
    {"m-3, P: (h k l) and (h l k) two sets", cell('1', 5.1, 0, 0, 90, 90, 90), 'P', 0.7, "m-3"},
    {"m-3, F", cell('1', 5.43088, 0, 0, 90, 90, 90), 'F', 0.6, "m-3"},
    {"4/m, P: (h k l) and (k h l) two sets", cell('2', 4.594, 0, 2.959, 90, 90, 90), 'P', 0.5, "4/m"},
    {"4/m, I, c much longer than a", cell('2', 3.78, 0, 9.51, 90, 90, 90), 'I', 0.6, "4/m"},
    {"6/m", cell('4', 4.913, 0, 5.405, 90, 90, 120), 'P', 0.6, "6/m"},
    {"-3m1", cell('4', 4.913, 0, 5.405, 90, 90, 120), 'P', 0.6, "-3m1"},
    {"-31m", cell('4', 4.913, 0, 5.405, 90, 90, 120), 'P', 0.6, "-31m"},
    {"-3 on hexagonal axes", cell('4', 4.913, 0, 5.405, 90, 90, 120), 'P', 0.6, "-3"},
    {"-3, R on hexagonal axes", cell('4', 4.99, 0, 17.06, 90, 90, 120), 'R', 0.8, "-3"},
    {"-3 on rhombohedral axes, acute", cell('5', 6.375, 0, 0, 46.1, 0, 0), 'P', 0.8, "-3"},
    {"-3 on rhombohedral axes, obtuse", cell('5', 5.2, 0, 0, 104.3, 0, 0), 'P', 0.7, "-3"},
    // Lists of many shells of d, each row in one of them.
    {"monoclinic P, 170,000 rows in eleven shells", cell('6', 20, 25, 30, 90, 100, 90), 'P', 0.4513},
    {"triclinic, its shells found whole", cell('7', 20, 22, 25, 80, 95, 100), 'P', 0.5},
    {"cubic F, two shells, l <= k <= h", cell('1', 50, 0, 0, 90, 90, 90), 'F', 0.45},
    {"hexagonal R, three shells", cell('4', 30, 0, 60, 90, 90, 120), 'R', 0.5017},
    // Eight shells, the first to half the reach: D found by a search of ulps so that its reach D (1 - 1e-5)
    // is exactly half the d of h² + k² + l² = 3000, sqrt(1/3000)/2, whose rows then lie on the first
    // shell's bound to the bit.
    {"cubic, rows on a shell's bound", cell('1', 1, 0, 0, 90, 90, 90), 'P', 0.0091288005797585652},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.why; }

class Counting : public testing::TestWithParam<Case> {};

// Every (h k l) != (0 0 0) within the box |h| <= a/D, |k| <= b/D, |l| <= c/D,
// which holds the sphere d >= D, with d >= D and not absent; D must lie away
// from every d, so that the count does not hang on how a d at D is decided.
long brute_force(const Case& t) {
  Cell c = t.cell;
  const char system = char(c.system);
  if (system == '1' || system == '5') c.b = c.c = c.a;
  if (system == '2' || system == '4') c.b = c.a;
  const int hm = int(c.a / t.D) + 1, km = int(c.b / t.D) + 1, lm = int(c.c / t.D) + 1;
  long count = 0;
  for (int h = -hm; h <= hm; ++h)
    for (int k = -km; k <= km; ++k)
      for (int l = -lm; l <= lm; ++l) {
        if ((h == 0 && k == 0 && l == 0) || reflections::absent(t.centering, h, k, l)) continue;
        const double d = test::spacing(t.cell.a, t.cell.b, t.cell.c, t.cell.alpha, t.cell.beta, t.cell.gamma,
                                          i16(h), i16(k), i16(l), char(t.cell.system));
        EXPECT_GT(std::fabs(d / t.D - 1), 1e-6) << "a d at D: " << h << ' ' << k << ' ' << l;
        if (d >= t.D) ++count;
      }
  return count;
}

TEST_P(Counting, MultiplicitiesAddUpToEveryReflection) {
  const Case& t = GetParam();
  const List list = reflections::list(t.cell, t.centering, t.D, t.laue);
  ASSERT_EQ(list.problem, "");
  long sum = 0;
  for (const auto& r : list.rows) sum += r.multiplicity;
  EXPECT_EQ(sum, brute_force(t));
  EXPECT_GT(list.rows.size(), 20u);
}

// Sorted by d, largest first, with no row twice, and each d and its bound the lattice's.
TEST_P(Counting, RowsSortedWithTheLatticesSpacing) {
  const Case& t = GetParam();
  const List list = reflections::list(t.cell, t.centering, t.D, t.laue);
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const auto& r = list.rows[i];
    const lattice::Spacing s = test::bounded_spacing(t.cell.a, t.cell.b, t.cell.c, t.cell.alpha, t.cell.beta,
                                                        t.cell.gamma, r.h, r.k, r.l, char(t.cell.system));
    EXPECT_EQ(r.d, s.d);
    // The row's bound is the spacing's, rounded up to a power of two.
    EXPECT_TRUE(reflections::d_error(r) >= s.error && reflections::d_error(r) <= 2 * s.error) << "row " << i;
    if (i == 0) continue;
    const auto& p = list.rows[i - 1];
    EXPECT_TRUE(p.d > r.d || (p.d == r.d && std::make_tuple(p.h, p.k, p.l) > std::make_tuple(r.h, r.k, r.l)))
        << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, Counting, testing::ValuesIn(cases), [](const auto& info) {
  std::string name = info.param.why;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The first rows of a list, as "h k l m".
std::vector<std::string> first(const List& list, std::size_t n) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < n && i < list.rows.size(); ++i) {
    const auto& r = list.rows[i];
    rows.push_back(std::to_string(r.h) + ' ' + std::to_string(r.k) + ' ' + std::to_string(r.l) + ' ' +
                   std::to_string(r.multiplicity));
  }
  return rows;
}

// Whether the list holds (h k l), and with which multiplicity (0 if not).
int listed(const List& list, int h, int k, int l) {
  for (const auto& r : list.rows)
    if (r.h == h && r.k == k && r.l == l) return r.multiplicity;
  return 0;
}

TEST(Representatives, FewestNegativeIndicesThenTheLargest) {
  struct Row {
    const char* why;
    Cell cell;
    char centering;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"cubic: 6, 12, 8, then 24 for (2 1 0)", cell('1', 4, 0, 0, 90, 90, 90), 'P',
       {"1 0 0 6", "1 1 0 12", "1 1 1 8", "2 0 0 6", "2 1 0 24", "2 1 1 24", "2 2 0 12"}},
      {"cubic F: 111 and 200, the lattice's absences only", cell('1', 5.43088, 0, 0, 90, 90, 90), 'F',
       {"1 1 1 8", "2 0 0 6", "2 2 0 12", "3 1 1 24", "2 2 2 8", "4 0 0 6"}},
      {"hexagonal: (1 1 0), not (2 -1 0); 6 and 12", cell('4', 3, 0, 4, 90, 90, 120), 'P',
       {"0 0 1 2", "1 0 0 6", "1 0 1 12", "0 0 2 2", "1 0 2 12", "1 1 0 6", "1 1 1 12"}},
      {"hexagonal R: -h + k + l a multiple of 3, (1 0 -1) a set apart from (1 0 1)", cell('4', 5, 0, 17, 90, 90, 120),
       'R', {"0 0 3 2", "1 0 1 6", "0 1 2 6", "1 0 4 6", "0 0 6 2", "0 1 5 6"}},
      {"monoclinic: (1 0 -1) a set apart from (1 0 1), 2 and 4", cell('6', 5, 6, 7, 90, 110, 90), 'P',
       {"0 0 1 2", "0 1 0 2", "1 0 0 2", "1 0 -1 2", "0 1 1 4", "1 1 0 4"}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(first(reflections::list(row.cell, row.centering, 1), row.expected.size()), row.expected) << row.why;

  // The sets whose members all have a negative index, and two sets that
  // only the class tells apart.
  const List triclinic = reflections::list(cell('7', 5, 5.2, 5.4, 70, 80, 100), 'P', 1);
  EXPECT_EQ(listed(triclinic, -1, 1, 1), 2) << "(-1 1 1): one negative index, (1 -1 -1) two";
  EXPECT_EQ(listed(triclinic, 1, -1, 0), 2) << "(1 -1 0), not (-1 1 0)";
  EXPECT_EQ(listed(triclinic, 1, -1, -1), 0);
  const List monoclinic = reflections::list(cell('6', 5, 6, 7, 90, 110, 90), 'P', 1);
  EXPECT_EQ(listed(monoclinic, 1, 1, -1), 4) << "(1 1 -1) and (1 1 1) two sets in 2/m";
  EXPECT_EQ(listed(monoclinic, 1, 1, 1), 4);
  EXPECT_EQ(listed(monoclinic, -1, 1, 1), 0);
  const List hexagonal_R = reflections::list(cell('4', 5, 0, 17, 90, 90, 120), 'R', 1);
  EXPECT_EQ(listed(hexagonal_R, 1, 0, 1), 6) << "-3m: (1 0 1) and (0 1 -1) apart from (0 1 1) and (1 0 -1)";
  EXPECT_EQ(listed(hexagonal_R, 0, 1, -1), 0);
  EXPECT_EQ(listed(hexagonal_R, 1, 0, -1), 0) << "absent in R";
  const List rhombohedral = reflections::list(cell('5', 5, 0, 0, 80, 0, 0), 'P', 1);
  EXPECT_EQ(listed(rhombohedral, 1, 0, 0), 6) << "-3m on its own axes: (1 0 0) and its permutations, and their negatives";
  EXPECT_EQ(listed(rhombohedral, 1, 1, 0), 6);
  EXPECT_EQ(listed(rhombohedral, 1, 0, -1), 6) << "(1 0 -1), not (0 1 -1) nor (1 -1 0)";
  EXPECT_EQ(listed(rhombohedral, 2, 1, 0), 12);
  const List tetragonal = reflections::list(cell('2', 4, 0, 6, 90, 90, 90), 'P', 1);
  EXPECT_EQ(listed(tetragonal, 2, 1, 1), 16) << "4/mmm: 16 for a general reflection";
  EXPECT_EQ(listed(tetragonal, 1, 1, 1), 8);
  EXPECT_EQ(listed(tetragonal, 0, 0, 1), 2);
  const List orthorhombic = reflections::list(cell('3', 4, 5, 6, 90, 90, 90), 'P', 1);
  EXPECT_EQ(listed(orthorhombic, 1, 1, 1), 8) << "mmm: 8 for a general reflection";
  EXPECT_EQ(listed(orthorhombic, 1, 1, 0), 4);
  EXPECT_EQ(listed(reflections::list(cell('4', 5, 0, 6, 90, 90, 120), 'P', 1), 2, 1, 1), 24) << "6/mmm: 24";
  EXPECT_EQ(listed(reflections::list(cell('1', 8, 0, 0, 90, 90, 90), 'P', 1), 3, 2, 1), 48) << "m-3m: 48";
}

// The lower classes part the sets of the holohedry: the two halves of each
// part are sets of their own, each of half the size.
TEST(LowerLaue, SetsOfTheHolohedryInHalves) {
  struct Row {
    const char* why;
    Cell cell;
    char centering;
    const char* laue;
    std::vector<std::vector<int>> sets;  // h k l and the multiplicity
  };
  const Row rows[] = {
      {"m-3: (3 2 1) and (3 1 2), 24 each; (1 1 0) keeps 12", cell('1', 8, 0, 0, 90, 90, 90), 'P', "m-3",
       {{3, 2, 1, 24}, {3, 1, 2, 24}, {1, 1, 0, 12}, {2, 2, 1, 24}}},
      {"4/m: (2 1 1) and (1 2 1), 8 each; (1 1 1) keeps 8", cell('2', 4, 0, 6, 90, 90, 90), 'P', "4/m",
       {{2, 1, 1, 8}, {1, 2, 1, 8}, {1, 1, 1, 8}, {1, 0, 0, 4}}},
      {"6/m: (2 1 1) and (1 2 1), 12 each", cell('4', 5, 0, 6, 90, 90, 120), 'P', "6/m",
       {{2, 1, 1, 12}, {1, 2, 1, 12}, {1, 1, 1, 12}, {1, 0, 0, 6}}},
      {"-3m1: (1 0 1) and (0 1 1) apart, (1 0 -1) one with (0 1 1); (1 1 1) keeps 12", cell('4', 5, 0, 6, 90, 90, 120),
       'P', "-3m1", {{1, 0, 1, 6}, {0, 1, 1, 6}, {1, 0, -1, 0}, {1, 1, 1, 12}, {2, 1, 1, 12}}},
      {"-31m: (1 1 1) and (2 -1 1) apart, (1 1 -1) one with (2 -1 1); (1 0 1) keeps 12",
       cell('4', 5, 0, 6, 90, 90, 120), 'P', "-31m", {{1, 1, 1, 6}, {2, -1, 1, 6}, {1, 1, -1, 0}, {1, 0, 1, 12}, {2, 1, 1, 12}}},
      {"-3 on hexagonal axes: (2 1 1) and (1 2 1), (1 0 1) and (0 1 1), 6 each", cell('4', 5, 0, 6, 90, 90, 120), 'P', "-3",
       {{2, 1, 1, 6}, {1, 2, 1, 6}, {1, 0, 1, 6}, {0, 1, 1, 6}, {1, 0, -1, 0}, {0, 0, 1, 2}}},
      {"-3 with R: (2 -1 3) and (1 1 3) apart, 6 each", cell('4', 5, 0, 17, 90, 90, 120), 'R', "-3",
       {{2, -1, 3, 6}, {1, 1, 3, 6}, {1, 0, 4, 6}, {0, 0, 3, 2}}},
      {"-3 on rhombohedral axes: (2 1 0) and (2 0 1), 6 each", cell('5', 5, 0, 0, 80, 0, 0), 'P', "-3",
       {{2, 1, 0, 6}, {2, 0, 1, 6}, {1, 0, 0, 6}, {1, 1, 1, 2}}},
  };
  for (const Row& row : rows) {
    const List list = reflections::list(row.cell, row.centering, 1, row.laue);
    ASSERT_EQ(list.problem, "") << row.why;
    for (const auto& x : row.sets)
      EXPECT_EQ(listed(list, x[0], x[1], x[2]), x[3]) << row.why << ": " << x[0] << ' ' << x[1] << ' ' << x[2];
  }
}

// Each lattice takes its holohedry and its lower classes, none other.
TEST(LowerLaue, OnlyTheClassesOfTheLattice) {
  struct Row {
    char system, centering;
    std::vector<std::string> classes;
  };
  const Row rows[] = {
      {'1', 'P', {"m-3m", "m-3"}},  {'1', 'F', {"m-3m", "m-3"}},
      {'2', 'I', {"4/mmm", "4/m"}}, {'3', 'C', {"mmm"}},
      {'4', 'P', {"6/mmm", "6/m", "-3m1", "-31m", "-3"}},
      {'4', 'R', {"-3m", "-3"}},    {'5', 'P', {"-3m", "-3"}},
      {'6', 'C', {"2/m"}},          {'7', 'P', {"-1"}},
      {'1', 'C', {}},
  };
  const char* all[] = {"m-3m", "m-3", "4/mmm", "4/m", "mmm", "6/mmm", "6/m", "-3m1", "-31m", "-3m", "-3", "2/m", "-1", "", "m3"};
  for (const Row& row : rows) {
    EXPECT_EQ(reflections::laue_classes(lattice::System(row.system), row.centering), row.classes) << row.system << row.centering;
    if (row.classes.empty()) continue;
    const Cell c = cell(row.system, 5, 6, 7, 80, 100, 90);
    for (const char* name : all) {
      const bool fits = std::find(row.classes.begin(), row.classes.end(), name) != row.classes.end();
      EXPECT_EQ(reflections::list(c, row.centering, 2, name).problem,
                fits ? "" : "the Laue class does not fit the lattice")
          << row.system << row.centering << ' ' << name;
    }
  }
  // The holohedry by name is the list without one.
  const Cell quartz = cell('4', 4.913, 0, 5.405, 90, 90, 120);
  const List named = reflections::list(quartz, 'P', 0.8, "6/mmm"), plain = reflections::list(quartz, 'P', 0.8);
  ASSERT_EQ(named.rows.size(), plain.rows.size());
  for (std::size_t i = 0; i < plain.rows.size(); ++i)
    EXPECT_TRUE(named.rows[i].h == plain.rows[i].h && named.rows[i].k == plain.rows[i].k &&
                named.rows[i].l == plain.rows[i].l && named.rows[i].multiplicity == plain.rows[i].multiplicity);
}

// A row is listed where its d is at least D, and where its d as written is.
TEST(Boundary, WhatIsWrittenDecidesWithinRounding) {
  struct Row {
    const char* why;
    double a, D;
    bool listed;  // (1 0 0) of the cubic cell a, whose d is a, alone in the list
  };
  const Row rows[] = {
      {"d 3.9999999 written 4: listed at D = 4", 3.9999999, 4, true},
      {"d 3.9999951 written 4: listed", 3.9999951, 4, true},
      {"d 3.9999949 written 3.99999: not at D = 4", 3.9999949, 4, false},
      {"d 4.0000004 written 4: at D = 4.0000003, as d >= D", 4.0000004, 4.0000003, true},
      {"d 4.0000004 at D = 4.0000004", 4.0000004, 4.0000004, true},
      {"d 4.0000004 written 4: not at D = 4.0000005", 4.0000004, 4.0000005, false},
      {"d 4.00002 written 4.00002 at D = 4.000015", 4.00002, 4.000015, true},
      {"d 4.000014 written 4.00001: not at D = 4.000015", 4.000014, 4.000015, false},
  };
  for (const Row& row : rows) {
    const List list = reflections::list(cell('1', row.a, 0, 0, 90, 90, 90), 'P', row.D);
    EXPECT_EQ(list.rows.size(), row.listed ? 1u : 0u) << row.why;
  }
  const List list = reflections::list(cell('1', 4, 0, 0, 90, 90, 90), 'P', 2);
  ASSERT_EQ(list.rows.size(), 4u) << "cubic a = 4 to 2: (2 0 0) at d = 2 exactly";
  EXPECT_EQ(list.rows.back().d, 2);
  EXPECT_EQ(first(list, 4).back(), "2 0 0 6");
}

TEST(Centering, OnlyWhatFitsTheSystem) {
  const char* fits[] = {"PIF", "PI", "PABCIF", "PR", "P", "PACI", "P"};
  for (int s = 0; s < 7; ++s)
    for (char x : std::string("PABCIFRSX")) {
      EXPECT_EQ(reflections::centering_fits(lattice::System('1' + s), x), std::string(fits[s]).find(x) != std::string::npos)
          << "system " << s + 1 << " centering " << x;
      if (!reflections::centering_fits(lattice::System('1' + s), x)) {
        EXPECT_EQ(reflections::list(cell(char('1' + s), 5, 5, 5, 90, 90, 90), x, 1).problem,
                  "the centering does not fit the crystal system");
      }
    }
  EXPECT_FALSE(reflections::centering_fits(lattice::System('8'), 'P'));
  EXPECT_FALSE(reflections::centering_fits(lattice::System::cubic, '\0')) << "no letter";
}

// The absences of each centering at indices of every sign, odd residues of
// negative numbers included.
TEST(Centering, Absences) {
  struct Row {
    char centering;
    int h, k, l;
    bool absent;
  };
  const Row rows[] = {
      {'P', 1, 2, 3, false}, {'A', 0, 1, 2, true},  {'A', 1, -1, 1, false}, {'B', 1, 0, 0, true},
      {'B', -1, 0, 1, false}, {'C', -1, 2, 0, true}, {'C', 1, 1, 0, false}, {'I', -1, 1, 1, true},
      {'I', 1, 1, 0, false}, {'F', 1, 1, 0, true},  {'F', 1, -1, 1, false}, {'F', 2, 0, 0, false},
      {'F', 0, -2, 1, true}, {'R', 1, 0, 1, false}, {'R', -1, 0, 1, true}, {'R', 0, 1, 2, false},
      {'R', 0, -1, -2, false}, {'R', 0, 1, -2, true}, {'R', 1, 0, 0, true}, {'R', -1, 0, 0, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(reflections::absent(r.centering, r.h, r.k, r.l), r.absent) << r.centering << ' ' << r.h << ' ' << r.k << ' ' << r.l;
}

TEST(Refusals, WithTheirReasons) {
  struct Row {
    const char* why;
    Cell cell;
    double D;
    std::string problem;  // its beginning
  };
  const std::string beyond = "the least d needs indices beyond 32767";
  const Row rows[] = {
      {"D zero", cell('1', 4, 0, 0, 90, 90, 90), 0, "the least d is not a positive number"},
      {"D negative", cell('1', 4, 0, 0, 90, 90, 90), -1, "the least d is not a positive number"},
      {"D not a number", cell('1', 4, 0, 0, 90, 90, 90), std::nan(""), "the least d is not a positive number"},
      {"D infinite", cell('1', 4, 0, 0, 90, 90, 90), INFINITY, "the least d is not a positive number"},
      {"D below the normal doubles", cell('1', 1e-307, 0, 0, 90, 90, 90), 2.2e-308, "the least d is below the normal"},
      {"D the least normal double: its rounding below", cell('1', 1e-307, 0, 0, 90, 90, 90), 2.2250738585072014e-308,
       "the least d is below the normal"},
      {"an edge zero", cell('3', 4, 0, 5, 90, 90, 90), 1, "the cell does not exist"},
      {"flat triclinic angles", cell('7', 4, 5, 6, 60, 70, 130), 1, "the cell does not exist"},
      {"rhombohedral alpha of 121", cell('5', 4, 0, 0, 121, 0, 0), 1, "the cell does not exist"},
      {"rhombohedral alpha of 120, as rounded", cell('5', 4, 0, 0, 120, 0, 0), 1, "the cell is too thin for six digits of d"},
      {"a needle: c / D at 32767", cell('3', 0.1, 0.1, 3276.7, 90, 90, 90), 0.1, beyond},
      {"a longest edge a", cell('3', 3276.7, 0.1, 0.1, 90, 90, 90), 0.1, beyond},
      {"a longest edge b", cell('3', 0.1, 3276.7, 0.1, 90, 90, 90), 0.1, beyond},
      {"too many reflections", cell('1', 3000, 0, 0, 90, 90, 90), 0.1, "the list would hold some"},
  };
  for (const Row& row : rows) {
    const List list = reflections::list(row.cell, 'P', row.D);
    EXPECT_EQ(list.problem.substr(0, row.problem.size()), row.problem) << row.why;
    EXPECT_TRUE(list.rows.empty()) << row.why;
  }
  // A cell that in units of D lies below the doubles, which makes the bounds
  // of the loops NaN or infinite: no reflection, and nothing amiss. And the
  // same cells with D at or just below their longest edge, which lists its
  // row, (0 0 1), whose d is c in the hexagonal cell and some 0.98 c in the
  // triclinic one.
  const struct {
    const char* why;
    Cell cell;
    double D;
    std::size_t rows;
  } extremes[] = {
      {"cubic a = 1e-300 to 1e30", cell('1', 1e-300, 0, 0, 90, 90, 90), 1e30, 0},
      {"and to a", cell('1', 1e-300, 0, 0, 90, 90, 90), 1e-300, 1},
      {"the least double to 1", cell('1', 4.9e-324, 0, 0, 90, 90, 90), 1, 0},
      {"hexagonal to the largest double", cell('4', 1e-300, 0, 1e-260, 90, 90, 120), 1.7976931348623157e308, 0},
      {"and to 0.9 c", cell('4', 1e-300, 0, 1e-260, 90, 90, 120), 0.9e-260, 1},
      {"triclinic, edges 1e-300 to 1e-280, to 1e30", cell('7', 1e-300, 1e-290, 1e-280, 80, 85, 95), 1e30, 0},
      {"and to 0.9 c", cell('7', 1e-300, 1e-290, 1e-280, 80, 85, 95), 0.9e-280, 1},
      {"monoclinic, thin, to 1", cell('6', 1e-300, 1e-300, 1e-300, 90, 1e-9, 90), 1, 0},
      {"huge edges to the largest double", cell('4', 1e300, 0, 1e300, 90, 90, 120), 1.7976931348623157e308, 0},
      {"and to 0.9 c", cell('4', 1e300, 0, 1e300, 90, 90, 120), 0.9e300, 1},
  };
  for (const auto& x : extremes) {
    const List list = reflections::list(x.cell, 'P', x.D);
    EXPECT_EQ(list.problem, "") << x.why;
    EXPECT_EQ(list.rows.size(), x.rows) << x.why;
  }
  // Just above the normal doubles, and far above them.
  EXPECT_EQ(reflections::list(cell('1', 1e-307, 0, 0, 90, 90, 90), 'P', 2.3e-308).problem, "");
  EXPECT_EQ(reflections::list(cell('1', 1e300, 0, 0, 90, 90, 90), 'P', 4e299).rows.size(), 6u);
  // Just within 16 bits: c / D = 32766, l up to 32766.
  const List needle = reflections::list(cell('3', 0.1, 0.1, 3276.6, 90, 90, 90), 'P', 0.1);
  ASSERT_EQ(needle.problem, "");
  EXPECT_EQ(listed(needle, 0, 0, 32766), 2);
  EXPECT_EQ(reflections::list(cell('3', 0.1, 0.1, 3276.7, 90, 90, 90), 'P', 0.1).problem,
            "the least d needs indices beyond 32767: take it at least 0.100002");
}

// The memory a list may take: its rows reserved before it is built, the
// estimate and 5% and 1000 more, each of 16 bytes, against 2 GiB, here
// against smaller budgets about a list of some 71,000 rows, so that no list
// near 2 GiB is ever built. A list whose rows take the budget exactly is
// built, one that takes a byte more refused, and the least d it names fits
// each budget, though 1e-4 less does not.
// The sort of the rows on its own, against comparisons, on keys the lists
// seldom give: d a few ulps apart, so that the passes below the first have
// fewer bits left than the 16 that a place sorted in the cache takes; many
// rows of one d, ordered by h, k and l alone; and d over many binades, with
// more rows in one place of the first pass than the spare room holds.
TEST(Sort, AgainstComparisons) {
  using reflections::Reflection;
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<int> index(-300, 300), spread(0, 200);
  std::uniform_int_distribution<std::uint64_t> wide(0, (std::uint64_t(1) << 26) - 1);
  const auto ulps_above = [](double d, std::uint64_t n) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits += n;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  const auto reflection = [&](double d) {
    return Reflection{i16(index(rng)), i16(index(rng)), i16(index(rng)), 1, 0, d};
  };
  const struct {
    const char* why;
    std::size_t n;
    std::function<double()> d;
  } cases[] = {
      {"d some ulps apart", 5000, [&] { double d = 1.5; for (int i = spread(rng); i > 0; --i) d = std::nextafter(d, 2.0); return d; }},
      {"one d", 3000, [] { return 2.0; }},
      {"d of many binades", 200000, [&] { return std::ldexp(1 + spread(rng) / 1e3, spread(rng) / 10 - 10); }},
      {"d of a narrow range", 150000, [&] { return 1 + spread(rng) * 1e-12; }},
      // 2^26 ulps of d over 2048 places of the first pass: 15 bits left below it, one short of the 16.
      {"d within 2^26 ulps", 150000, [&] { return ulps_above(1.5, wide(rng)); }},
      // Half the rows of one d: a place of the first pass of 100,000 rows, more than the 2^16 of the spare room.
      {"more rows of one d than the spare room", 200000, [&] { return spread(rng) % 2 ? 3.0 : 1 + spread(rng) / 1e2; }},
      // Rows that the spare room takes whole, sorted in it at once: from 8192 rows on whose keys differ in 22
      // bits, through items of 22 bits and a 16-bit place; else moving the rows, 8 bits a pass.
      {"8191 rows: the rows moved", 8191, [&] { return ulps_above(1.5, wide(rng)); }},
      {"8192 rows: through items", 8192, [&] { return ulps_above(1.5, wide(rng)); }},
      {"a shell's 20,000 rows of many binades", 20000, [&] { return std::ldexp(1 + spread(rng) / 1e3, spread(rng) / 10 - 10); }},
      {"20,000 rows within 2^21 ulps: 21 bits, the rows moved", 20000, [&] { return ulps_above(1.5, wide(rng) >> 5); }},
      {"20,000 rows within 2^22 ulps: 22 bits, items of no shift", 20000, [&] { return ulps_above(1.5, wide(rng) >> 4); }},
      {"20,000 rows within 2^23 ulps", 20000, [&] { return ulps_above(1.5, wide(rng) >> 3); }},
      {"65,536 rows, the spare room: the last place 65,535 in 16 bits", 65536, [&] { return ulps_above(1.5, wide(rng)); }},
      {"65,537 rows, past it: a first pass", 65537, [&] { return ulps_above(1.5, wide(rng)); }},
  };
  for (const auto& c : cases) {
    std::vector<Reflection> rows;
    for (std::size_t i = 0; i < c.n; ++i) rows.push_back(reflection(c.d()));
    std::vector<Reflection> expected = rows;
    std::sort(expected.begin(), expected.end(), [](const Reflection& x, const Reflection& y) {
      return std::make_tuple(-x.d, -x.h, -x.k, -x.l) < std::make_tuple(-y.d, -y.h, -y.k, -y.l);
    });
    reflections::sort(rows);
    ASSERT_EQ(rows.size(), expected.size()) << c.why;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].d, expected[i].d) << c.why << ", row " << i;
      ASSERT_EQ(std::make_tuple(rows[i].h, rows[i].k, rows[i].l),
                std::make_tuple(expected[i].h, expected[i].k, expected[i].l)) << c.why << ", row " << i;
    }
  }
}

// The rows handed on as they are found: the whole list's, in its order, in
// a part for each shell of d where every d of the cell holds its digits,
// else in one part once the whole list is found. The shells: the rows over
// 16,384, at most a fifth of the largest |l|.
TEST(HandedOn, ShellByShellOrWhole) {
  using reflections::Reflection;
  reflections::Group p21c;
  ASSERT_TRUE(reflections::read_group("P 1 21/c 1", 90, 90, p21c));
  struct Row {
    const char* why;
    Cell cell;
    char centering;
    double D;
    const reflections::Group* group;
    std::size_t parts;
  };
  const Row rows[] = {
      {"monoclinic, beta 100 degrees: eleven shells", cell('6', 20, 25, 30, 90, 100, 90), 'P', 0.4513, nullptr, 11},
      {"monoclinic, beta 80 degrees, cos beta above 0", cell('6', 20, 25, 30, 90, 80, 90), 'P', 0.4513, nullptr, 11},
      {"monoclinic, beta 8.2 degrees: cos beta 0.98978, within 0.99", cell('6', 20, 25, 30, 90, 8.2, 90), 'P', 0.35,
       nullptr, 4},
      {"monoclinic, beta 8 degrees: cos beta 0.99027, past 0.99: whole", cell('6', 20, 25, 30, 90, 8, 90), 'P', 0.35,
       nullptr, 1},
      {"monoclinic, beta 172 degrees, past -0.99: whole", cell('6', 20, 25, 30, 90, 172, 90), 'P', 0.35, nullptr, 1},
      {"triclinic: whole", cell('7', 20, 22, 25, 80, 95, 100), 'P', 0.5, nullptr, 1},
      {"cubic F: two shells", cell('1', 50, 0, 0, 90, 90, 90), 'F', 0.45, nullptr, 2},
      {"hexagonal R: three shells", cell('4', 30, 0, 60, 90, 90, 120), 'R', 0.5017, nullptr, 3},
      {"orthorhombic, c short: shells of more rows, a fifth of the largest |l|", cell('3', 60, 70, 8, 90, 90, 90), 'P',
       0.5, nullptr, 3},
      {"a list of one shell", cell('1', 4, 0, 0, 90, 90, 90), 'P', 1, nullptr, 1},
      {"a space group's list, P 21/c", cell('6', 20, 25, 30, 90, 100, 90), 'P', 0.4513, &p21c, 11},
  };
  for (const Row& row : rows) {
    std::vector<Reflection> handed;
    std::size_t parts = 0;
    const reflections::Take take = [&](const Reflection* first, const Reflection* last) {
      ++parts;
      handed.insert(handed.end(), first, last);
      return true;
    };
    const List as_found = row.group ? reflections::list(row.cell, *row.group, row.D, take)
                                    : reflections::list(row.cell, row.centering, row.D, nullptr, take);
    const List whole = row.group ? reflections::list(row.cell, *row.group, row.D)
                                 : reflections::list(row.cell, row.centering, row.D);
    ASSERT_EQ(as_found.problem, "") << row.why;
    EXPECT_TRUE(as_found.rows.empty()) << row.why;
    EXPECT_EQ(as_found.memory, whole.memory) << row.why;
    EXPECT_EQ(parts, row.parts) << row.why;
    ASSERT_EQ(handed.size(), whole.rows.size()) << row.why;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < handed.size(); ++i) {
      const Reflection &x = handed[i], &y = whole.rows[i];
      differ += x.h != y.h || x.k != y.k || x.l != y.l || x.multiplicity != y.multiplicity || x.error != y.error ||
                x.d != y.d;
    }
    EXPECT_EQ(differ, 0u) << row.why;
  }
}

// A list refused for its thin cell hands on nothing, and one whose taker
// asks no more ends there.
TEST(HandedOn, NothingOfARefusedListAndNoMoreThanAsked) {
  std::size_t parts = 0;
  const reflections::Take count = [&](const reflections::Reflection*, const reflections::Reflection*) {
    ++parts;
    return true;
  };
  const struct {
    const char* why;
    Cell cell;
    double D;
  } thin[] = {
      {"monoclinic, beta 1e-11 degrees from 180", cell('6', 1, 1, 1, 90, 179.99999999999, 90), 0.5},
      {"triclinic, gamma 1e-8 degrees below alpha + beta, many shells", cell('7', 51, 62, 73, 60, 70, 129.9999899), 2},
  };
  for (const auto& t : thin) {
    parts = 0;
    const List list = reflections::list(t.cell, 'P', t.D, nullptr, count);
    EXPECT_EQ(list.problem, "the cell is too thin for six digits of d") << t.why;
    EXPECT_TRUE(list.too_thin) << t.why;
    EXPECT_EQ(parts, 0u) << t.why;
  }
  std::size_t rows = 0;
  parts = 0;
  const List first = reflections::list(cell('6', 20, 25, 30, 90, 100, 90), 'P', 0.4513, nullptr,
                                       [&](const reflections::Reflection* from, const reflections::Reflection* to) {
                                         ++parts;
                                         rows += std::size_t(to - from);
                                         return false;
                                       });
  EXPECT_EQ(first.problem, "");
  EXPECT_EQ(parts, 1u);
  EXPECT_GT(rows, 10000u);
  EXPECT_LT(rows, 20000u);
}

// The shells are taken on a thread of the list's own while the next are
// found: a taker that ends the list or throws is called no more, though
// the loops have found the shells after it, and what it throws reaches the
// caller. The first part waits, so that the next shells are found and wait
// for it.
TEST(HandedOn, EndedOrThrownByTheTaker) {
  const Cell mono = cell('6', 20, 25, 30, 90, 100, 90);  // eleven shells
  for (const std::size_t last : {std::size_t(1), std::size_t(3), std::size_t(11)}) {
    std::size_t parts = 0;
    const List list = reflections::list(mono, 'P', 0.4513, nullptr,
                                        [&](const reflections::Reflection*, const reflections::Reflection*) {
                                          if (++parts == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                          return parts < last;
                                        });
    EXPECT_EQ(list.problem, "") << last;
    EXPECT_EQ(parts, last) << "false from part " << last;
  }
  std::size_t parts = 0;
  const reflections::Take throws = [&](const reflections::Reflection*, const reflections::Reflection*) -> bool {
    if (++parts == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (parts == 2) throw std::runtime_error("lost");
    return true;
  };
  EXPECT_THROW(reflections::list(mono, 'P', 0.4513, nullptr, throws), std::runtime_error);
  EXPECT_EQ(parts, 2u) << "none after the part that threw";
}

TEST(Refusals, MemoryOfTheList) {
  EXPECT_EQ(reflections::list_memory, 2147483648.0) << "2 GiB";
  EXPECT_EQ(sizeof(reflections::Reflection), 16u) << "as the documentation and the diagnostic count a row";
  const Cell triclinic = cell('7', 3, 4, 5, 80, 85, 95);
  const double D = 0.12;
  const List whole = reflections::list(triclinic, 'P', D);
  ASSERT_EQ(whole.problem, "");
  const double bytes = whole.memory;
  EXPECT_GT(bytes, 16 * (whole.rows.size() + 1000) * 1.0) << "the rows found, and the margin, within what was reserved";
  EXPECT_LT(bytes, 16 * (whole.rows.size() * 1.1 + 1000)) << "and not much more";
  EXPECT_EQ(whole.rows.capacity() * 16.0, bytes) << "what is told is what was reserved";
  EXPECT_EQ(reflections::list(triclinic, 'P', D, nullptr, bytes).rows.size(), whole.rows.size()) << "at the budget";
  EXPECT_EQ(reflections::list(triclinic, 'P', D, nullptr, bytes + 16).rows.size(), whole.rows.size()) << "below it";
  const std::string refusal = "the list would hold some ", least = "take the least d at least ";
  for (const double budget : {bytes - 1, bytes / 2, bytes / 3, bytes / 5, bytes / 7, bytes / 11, bytes / 13}) {
    const List past = reflections::list(triclinic, 'P', D, nullptr, budget);
    EXPECT_TRUE(past.rows.empty()) << budget;
    EXPECT_EQ(past.memory, bytes) << budget;
    ASSERT_EQ(past.problem.substr(0, refusal.size()), refusal) << budget;
    EXPECT_NE(past.problem.find(", more than the " + xtalcalc::text(budget / 1073741824) + " GiB a list may take: "),
              std::string::npos)
        << past.problem;
    const std::size_t at = past.problem.find(least);
    ASSERT_NE(at, std::string::npos) << past.problem;
    const double suggested = std::stod(past.problem.substr(at + least.size()));
    const List fits = reflections::list(triclinic, 'P', suggested, nullptr, budget);
    EXPECT_EQ(fits.problem, "") << budget << ": " << suggested;
    EXPECT_LE(fits.memory, budget) << suggested;
    EXPECT_NE(reflections::list(triclinic, 'P', suggested * (1 - 1e-4), nullptr, budget).problem, "")
        << budget << ": " << suggested << " is the least that fits";
  }
}

// The group of a symbol, which must be read.
reflections::Group group(const char* symbol, double alpha = 90, double gamma = 90) {
  reflections::Group g;
  EXPECT_TRUE(reflections::read_group(symbol, alpha, gamma, g)) << symbol;
  return g;
}

// Space groups: every (h k l) within D that the group leaves is in exactly
// one listed set, the sets' sizes summed, for groups whose Laue class is
// one of the lattices' (their loops bounded) and for those whose class is
// not (c and a unique, in triclinic cells with their metric: every sign and
// order), with screws, glides and centerings; rows sorted as the lattice's.
struct GroupCase {
  const char* why;
  Cell cell;
  const char* symbol;
  double D;
};
const GroupCase group_cases[] = {
    {"diamond glides with F", cell('1', 5.43088, 0, 0, 90, 90, 90), "Fd-3m", 0.6},
    {"m-3 with a glide, Pa-3", cell('1', 5.417, 0, 0, 90, 90, 90), "P a -3", 0.6},
    {"a 4_2 screw and an n glide, rutile", cell('2', 4.594, 0, 2.959, 90, 90, 90), "P 42/m n m", 0.5},
    {"4/m with I and a glide, scheelite", cell('2', 5.243, 0, 11.376, 90, 90, 90), "I 41/a", 0.7},
    {"orthorhombic glides in a setting not the standard, forsterite", cell('3', 4.7535, 10.1943, 5.9807, 90, 90, 90),
     "P b n m", 0.8},
    {"b unique with a screw and a glide", cell('6', 5.1, 6.2, 7.3, 90, 100, 90), "P 1 21/c 1", 0.8},
    {"c unique in a triclinic cell, every sign and order", cell('7', 5.1, 6.2, 7.3, 90, 90, 100), "P 1 1 21/a", 0.8},
    {"a unique with C in a triclinic cell", cell('7', 5.1, 6.2, 7.3, 100, 90, 90), "C 2/c 1 1", 0.8},
    {"a 6_3 screw and a c glide", cell('4', 4.913, 0, 5.405, 90, 90, 120), "P 63/m m c", 0.6},
    {"-31m with a c glide", cell('4', 4.913, 0, 5.405, 90, 90, 120), "P -3 1 c", 0.6},
    {"calcite: R and a c glide on hexagonal axes", cell('4', 4.99, 0, 17.06, 90, 90, 120), "R -3 c:H", 0.8},
    {"calcite on its own axes", cell('5', 6.375, 0, 0, 46.1, 0, 0), "R -3 c:R", 0.8},
    {"a centred triclinic cell", cell('7', 8.142, 12.785, 7.159, 94.19, 116.61, 87.68), "C -1", 1.1},
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.why; }

class GroupCounting : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupCounting, MultiplicitiesAddUpToEveryReflectionLeft) {
  const GroupCase& t = GetParam();
  const reflections::Group g = group(t.symbol, t.cell.alpha / deg, t.cell.gamma / deg);
  const List list = reflections::list(t.cell, g, t.D);
  ASSERT_EQ(list.problem, "");
  long sum = 0;
  for (const auto& r : list.rows) sum += r.multiplicity;
  Cell c = t.cell;
  const char system = char(c.system);
  if (system == '1' || system == '5') c.b = c.c = c.a;
  if (system == '2' || system == '4') c.b = c.a;
  const int hm = int(c.a / t.D) + 1, km = int(c.b / t.D) + 1, lm = int(c.c / t.D) + 1;
  long count = 0;
  for (int h = -hm; h <= hm; ++h)
    for (int k = -km; k <= km; ++k)
      for (int l = -lm; l <= lm; ++l) {
        if ((h == 0 && k == 0 && l == 0) || reflections::absent(g, h, k, l)) continue;
        const double d = test::spacing(t.cell.a, t.cell.b, t.cell.c, t.cell.alpha, t.cell.beta, t.cell.gamma,
                                       i16(h), i16(k), i16(l), char(t.cell.system));
        EXPECT_GT(std::fabs(d / t.D - 1), 1e-6) << "a d at D: " << h << ' ' << k << ' ' << l;
        if (d >= t.D) ++count;
      }
  EXPECT_EQ(sum, count);
  EXPECT_GT(list.rows.size(), 20u);
  for (std::size_t i = 1; i < list.rows.size(); ++i) {
    const auto &p = list.rows[i - 1], &r = list.rows[i];
    EXPECT_TRUE(p.d > r.d || (p.d == r.d && std::make_tuple(p.h, p.k, p.l) > std::make_tuple(r.h, r.k, r.l)))
        << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupCounting, testing::ValuesIn(group_cases), [](const auto& info) {
  std::string name = info.param.why;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The absences of screws, glides and centerings, from the reflection
// conditions of International Tables A (for each group, the conditions of
// its classes of reflections; each row as cctbx's is_sys_absent gives it
// too), at indices of every sign: each condition met
// and broken, and reflections that only the atoms' sites would take out
// (silicon's 2 2 2) left in.
TEST(GroupAbsences, ScrewsGlidesAndCenterings) {
  struct Row {
    const char* symbol;
    int h, k, l;
    bool absent;
    const char* why;
  };
  const Row rows[] = {
      {"P 21/c", 0, 1, 0, true, "0k0: k = 2n"},
      {"P 21/c", 0, -3, 0, true, "0k0: k = 2n, negative"},
      {"P 21/c", 0, 2, 0, false, "0k0: k = 2n"},
      {"P 21/c", 1, 0, 1, true, "h0l: l = 2n"},
      {"P 21/c", -1, 0, -1, true, "h0l: l = 2n, negative"},
      {"P 21/c", 1, 0, 2, false, "h0l: l = 2n"},
      {"P 21/c", 1, 1, 1, false, "general"},
      {"Fd-3m", 2, 0, 0, true, "h00: h = 4n"},
      {"Fd-3m", 4, 2, 0, true, "0kl: k + l = 4n"},
      {"Fd-3m", 4, 4, 0, false, "0kl: k + l = 4n"},
      {"Fd-3m", 2, 2, 2, false, "hhl: h + l = 2n; absent in silicon by its site alone"},
      {"Fd-3m", 1, 1, 0, true, "F"},
      {"Fd-3m", 1, 1, 1, false, "F"},
      {"P 42/m n m", 0, 0, 1, true, "00l: l = 2n"},
      {"P 42/m n m", 1, 0, 0, true, "h00: h = 2n"},
      {"P 42/m n m", 0, 1, 2, true, "0kl: k + l = 2n"},
      {"P 42/m n m", 0, 1, 1, false, "0kl: k + l = 2n"},
      {"P 42/m n m", 1, 1, 1, false, "general"},
      {"P b n m", 0, 1, 1, true, "0kl: k = 2n"},
      {"P b n m", 0, 2, 1, false, "0kl: k = 2n"},
      {"P b n m", 1, 0, 0, true, "h0l: h + l = 2n"},
      {"P b n m", 1, 0, 1, false, "h0l: h + l = 2n"},
      {"P b n m", 0, 0, 1, true, "00l: l = 2n"},
      {"P b n m", 1, 1, 0, false, "hk0: none"},
      {"R -3 c:H", 1, -1, 2, false, "h-h0l: l = 2n; -h + k + l = 3n"},
      {"R -3 c:H", 2, -2, 1, true, "h-h0l: l = 2n"},
      {"R -3 c:H", 0, 0, 3, true, "000l: l = 6n"},
      {"R -3 c:H", 0, 0, 6, false, "000l: l = 6n"},
      {"R -3 c:H", 1, 0, 0, true, "-h + k + l = 3n"},
      {"R -3 c:R", 1, 1, 1, true, "hhh: h = 2n"},
      {"R -3 c:R", 2, 2, 2, false, "hhh: h = 2n"},
      {"R -3 c:R", 1, 1, 0, false, "hhl: l = 2n"},
      {"R -3 c:R", 1, 1, 3, true, "hhl: l = 2n"},
      {"C -1", 1, 0, 0, true, "C: h + k = 2n"},
      {"C -1", -1, 2, 0, true, "C: h + k = 2n"},
      {"C -1", 1, 1, 5, false, "C: h + k = 2n"},
      {"Hall: -C 1", 0, 1, 0, true, "C: h + k = 2n"},
      {"I 41/a", 0, 0, 2, true, "00l: l = 4n"},
      {"I 41/a", 0, 0, 4, false, "00l: l = 4n"},
      {"I 41/a", 1, 0, 0, true, "I"},
      {"I 41/a", 1, 1, 0, true, "hk0: h, k = 2n"},
      {"I 41/a", 2, 0, 0, false, "hk0: h, k = 2n"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(reflections::absent(group(r.symbol, r.symbol[0] == 'R' && std::string(r.symbol).back() == 'R' ? 46 : 90,
                                        120),
                                  r.h, r.k, r.l),
              r.absent)
        << r.symbol << ' ' << r.h << ' ' << r.k << ' ' << r.l << ": " << r.why;
}

// Each form of symbol, and what is not one: the table's name and number of
// the setting read, the centering and the number of operations but the
// identity (International Tables A: the order of the point group, less one).
TEST(GroupSymbols, EveryFormAndWhatIsNone) {
  struct Row {
    const char* typed;
    double alpha, gamma;  // the cell's, degrees: the axes of an R symbol without suffix
    const char* name;     // null: not read
    int number;
    char centering;
    std::size_t operations;
  };
  const Row rows[] = {
      {"14", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {"227", 90, 90, "F d -3 m:2", 227, 'F', 47},  // origin choice 2 by number
      {"167", 46, 46, "R -3 c:H", 167, 'R', 11},    // hexagonal axes by number, whatever the cell
      {"1", 90, 90, "P 1", 1, 'P', 0},
      {"230", 90, 90, "I a -3 d", 230, 'I', 47},
      {"P 21/c", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {"P121/c1", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {"p 1 21/C 1", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {"Fd-3m", 90, 90, "F d -3 m:2", 227, 'F', 47},  // origin choice 2 without a suffix
      {"F d -3 m:1", 90, 90, "F d -3 m:1", 227, 'F', 47},
      {"Fd-3m:2", 90, 90, "F d -3 m:2", 227, 'F', 47},
      {"P b n m", 90, 90, "P b n m", 62, 'P', 7},
      {"Pbnm", 90, 90, "P b n m", 62, 'P', 7},
      {"R -3 c:H", 46, 46, "R -3 c:H", 167, 'R', 11},
      {"R -3 c:R", 90, 120, "R -3 c:R", 167, 'P', 11},
      {"R-3c", 90, 120, "R -3 c:H", 167, 'R', 11},  // without a suffix, the axes of the cell
      {"R-3c", 46, 46, "R -3 c:R", 167, 'P', 11},
      {"P 42/m n m", 90, 90, "P 42/m n m", 136, 'P', 15},
      {"C -1", 90, 90, "C -1", 2, 'C', 1},
      {"Hall: -C 1", 90, 90, "C -1", 2, 'C', 1},
      {"hall:-P 2ybc", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {" 14 ", 90, 90, "P 1 21/c 1", 14, 'P', 3},
      {"0", 90, 90, nullptr, 0, 0, 0},
      {"231", 90, 90, nullptr, 0, 0, 0},
      {"1014", 90, 90, nullptr, 0, 0, 0},  // a number of CCP4's, not of the International Tables
      {"14a", 90, 90, nullptr, 0, 0, 0},
      {"-14", 90, 90, nullptr, 0, 0, 0},
      {"P 21/q", 90, 90, nullptr, 0, 0, 0},
      {"Hall: Q 1", 90, 90, nullptr, 0, 0, 0},
      {"Hall:", 90, 90, nullptr, 0, 0, 0},
      {"", 90, 90, nullptr, 0, 0, 0},
  };
  for (const Row& r : rows) {
    reflections::Group g;
    const bool read = reflections::read_group(r.typed, r.alpha, r.gamma, g);
    EXPECT_EQ(read, r.name != nullptr) << '\'' << r.typed << '\'';
    if (!read || !r.name) continue;
    EXPECT_EQ(g.name, r.name) << r.typed;
    EXPECT_EQ(g.number, r.number) << r.typed;
    EXPECT_EQ(g.centering, r.centering) << r.typed;
    EXPECT_EQ(g.operations.size(), r.operations) << r.typed;
  }
  // Every setting of the table, of every group, is read by its own name.
  int settings = 0;
  for (int n = 1; n <= 230; ++n) {
    const std::vector<std::string> names = reflections::settings_of(n);
    ASSERT_FALSE(names.empty()) << n;
    for (const std::string& name : names) {
      reflections::Group g;
      ASSERT_TRUE(reflections::read_group(name, 90, 90, g)) << name;
      EXPECT_EQ(g.name, name);
      EXPECT_EQ(g.number, n) << name;
      ++settings;
    }
  }
  EXPECT_GT(settings, 500) << "the table's settings, some 530";
  EXPECT_EQ(reflections::settings_of(167), (std::vector<std::string>{"R -3 c:H", "R -3 c:R"}));
  EXPECT_EQ(reflections::numbers_of("cubic"), "195 to 230");
  EXPECT_EQ(reflections::numbers_of("triclinic"), "1 to 2");
  EXPECT_EQ(reflections::numbers_of("rhombohedral"), "146, 148, 155, 160, 161, 166, 167");
}

// The Laue class of a group in its setting, as the lattices' classes name it.
TEST(GroupClasses, TheLatticesClassOfEachSetting) {
  struct Row {
    const char* symbol;
    double alpha, gamma;
    bool found;
    char system;
    const char* name;
  };
  const Row rows[] = {
      {"Fd-3m", 90, 90, true, '1', "m-3m"},       {"P a -3", 90, 90, true, '1', "m-3"},
      {"P 42/m n m", 90, 90, true, '2', "4/mmm"}, {"I 41/a", 90, 90, true, '2', "4/m"},
      {"P b n m", 90, 90, true, '3', "mmm"},      {"P 63/m m c", 90, 120, true, '4', "6/mmm"},
      {"P 63/m", 90, 120, true, '4', "6/m"},      {"P -3 m 1", 90, 120, true, '4', "-3m1"},
      {"P -3 1 m", 90, 120, true, '4', "-31m"},   {"P -3", 90, 120, true, '4', "-3"},
      {"R -3 c:H", 90, 120, true, '4', "-3m"},    {"R 3:H", 90, 120, true, '4', "-3"},
      {"R -3 c:R", 46, 46, true, '5', "-3m"},     {"R 3:R", 46, 46, true, '5', "-3"},
      {"P 1 21/c 1", 90, 90, true, '6', "2/m"},   {"C 1 2/c 1", 90, 90, true, '6', "2/m"},
      {"P 1 1 21/a", 90, 90, false, '7', "2/m"},  {"P 21/c 1 1", 90, 90, false, '7', "2/m"},
      {"P -1", 90, 90, true, '7', "-1"},          {"C -1", 90, 90, true, '7', "-1"},
      {"P 1", 90, 90, true, '7', "-1"},
  };
  for (const Row& r : rows) {
    const reflections::GroupClass c = reflections::group_class(group(r.symbol, r.alpha, r.gamma));
    EXPECT_EQ(c.found, r.found) << r.symbol;
    if (r.found) {
      EXPECT_EQ(char(c.system), r.system) << r.symbol;
    }
    EXPECT_EQ(c.name, r.name) << r.symbol;
  }
}

// A triclinic cell has a group's metric to the precision of its parameters:
// for a 4-fold axis with right angles, |b - a| at most the sum of their
// precisions, on either side; for a 2-fold axis along c, |cos alpha| and
// |cos beta| at most the angle's precision, to first order; the exact
// metric of a hexagonal cell within the rounding of its terms alone.
TEST(GroupMetric, ToThePrecisionGiven) {
  const double edges[6] = {0.05, 0.05, 0.05, 0, 0, 0};
  const double angles[6] = {0, 0, 0, 0.01 * deg, 0.01 * deg, 0.01 * deg};
  const double exact[6] = {};
  struct Row {
    const char* symbol;
    Cell cell;
    const double* precision;
    bool fits;
    const char* why;
  };
  const Row rows[] = {
      {"P 4/m m m", cell('7', 5.1, 5.1999, 7, 90, 90, 90), edges, true, "b - a below the two precisions"},
      {"P 4/m m m", cell('7', 5.1, 5.2, 7, 90, 90, 90), edges, true, "b - a at them"},
      {"P 4/m m m", cell('7', 5.1, 5.2001, 7, 90, 90, 90), edges, false, "b - a past them"},
      {"P 4/m m m", cell('7', 5.1, 5.0001, 7, 90, 90, 90), edges, true, "a - b below"},
      {"P 4/m m m", cell('7', 5.1, 4.9999, 7, 90, 90, 90), edges, false, "a - b past"},
      {"P 4/m m m", cell('7', 5.1, 5.1, 7, 90, 90, 90.0099), angles, true, "gamma within its precision"},
      {"P 4/m m m", cell('7', 5.1, 5.1, 7, 90, 90, 90.0101), angles, false, "gamma past its precision"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 90.0099, 90, 100), angles, true, "alpha within"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 90.0101, 90, 100), angles, false, "alpha past"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 89.9901, 90, 100), angles, true, "alpha within, below 90"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 89.9899, 90, 100), angles, false, "alpha past, below 90"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 90, 89.9899, 100), angles, false, "beta past"},
      {"P 1 1 21/a", cell('7', 5.1, 6.2, 7.3, 90, 90, 100), exact, true, "exact"},
      {"P 6/m m m", cell('7', 5.1, 5.1, 7.3, 90, 90, 120), exact, true, "cos 120 degrees rounded"},
      {"P 6/m m m", cell('7', 5.1, 5.1, 7.3, 90, 90, 120.000001), exact, false, "a millionth of a degree off"},
      // The rounding allowed, 64 ulps of a^2: gamma 16 ulps of a radian from
      // 120 degrees is within it, 256 past it (the edge lies between 64 and 128).
      {"P 6/m m m", Cell{5.1, 5.1, 7.3, test::pi / 2, test::pi / 2, 2 * test::pi / 3 + 16 * 0x1p-52, lattice::System::triclinic},
       exact, true, "gamma 16 ulps of a radian off: rounding"},
      {"P 6/m m m", Cell{5.1, 5.1, 7.3, test::pi / 2, test::pi / 2, 2 * test::pi / 3 + 256 * 0x1p-52, lattice::System::triclinic},
       exact, false, "gamma 256 ulps of a radian off: past rounding"},
      {"R -3 m:R", cell('7', 5.1, 5.1, 5.1, 73.5, 73.5, 73.5), exact, true, "rhombohedral"},
      {"P -1", cell('7', 5.1, 6.2, 7.3, 80, 95, 100), exact, true, "any cell"},
      {"Fd-3m", cell('7', 5.43, 5.43, 5.43, 90, 90, 90), exact, true, "cubic"},
      {"Fd-3m", cell('7', 5.43, 5.43, 5.4300001, 90, 90, 90), exact, false, "c off"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(reflections::has_metric(group(r.symbol, r.cell.alpha / deg, r.cell.gamma / deg), r.cell, r.precision),
              r.fits)
        << r.symbol << ": " << r.why;
}

}  // namespace

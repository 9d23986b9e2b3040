#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

double spacing(char system, const Cell& g, i16 h, i16 k, i16 l) {
  return test::spacing(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, h, k, l, system);
}

struct Known {
  const char* why;
  char system;
  Cell cell;
  i16 h, k, l;
  double d;
};

// Textbook values of each system's formula. The parameters that a system
// does not read are set to nonsense, so that a branch reading one shows.
const Known known[] = {
    {"cubic axis", '1', {4, 0, 0, 0, 0, 0}, 1, 0, 0, 4},
    {"cubic second order", '1', {4, 0, 0, 0, 0, 0}, 2, 0, 0, 2},
    {"cubic face diagonal", '1', {4, 0, 0, 0, 0, 0}, 1, 1, 0, 2 * std::sqrt(2.0)},
    {"cubic body diagonal", '1', {4, 0, 0, 0, 0, 0}, 1, 1, 1, 4 / std::sqrt(3.0)},
    {"cubic negative indices", '1', {4, 0, 0, 0, 0, 0}, -1, -1, 0, 2 * std::sqrt(2.0)},
    {"tetragonal a", '2', {4, 99, 6, 0, 0, 0}, 1, 0, 0, 4},
    {"tetragonal c", '2', {4, 99, 6, 0, 0, 0}, 0, 0, 1, 6},
    {"tetragonal (110)", '2', {4, 99, 6, 0, 0, 0}, 1, 1, 0, 2 * std::sqrt(2.0)},
    {"tetragonal h, k and l together", '2', {4, 99, 6, 0, 0, 0}, 1, 1, 1, 1 / std::sqrt(1.0 / 8 + 1.0 / 36)},
    {"orthorhombic a", '3', {3, 4, 5, 0, 0, 0}, 1, 0, 0, 3},
    {"orthorhombic b", '3', {3, 4, 5, 0, 0, 0}, 0, 1, 0, 4},
    {"orthorhombic c", '3', {3, 4, 5, 0, 0, 0}, 0, 0, 1, 5},
    {"orthorhombic (110)", '3', {3, 4, 5, 0, 0, 0}, 1, 1, 0, 12.0 / 5},
    {"hexagonal c", '4', {3, 99, 5, 0, 0, 0}, 0, 0, 1, 5},
    {"hexagonal (100)", '4', {3, 99, 5, 0, 0, 0}, 1, 0, 0, 3 * std::sqrt(3.0) / 2},
    {"hexagonal (010)", '4', {3, 99, 5, 0, 0, 0}, 0, 1, 0, 3 * std::sqrt(3.0) / 2},
    {"hexagonal (1-10), the h·k term negative", '4', {3, 99, 5, 0, 0, 0}, 1, -1, 0, 3 * std::sqrt(3.0) / 2},
    {"hexagonal (110)", '4', {3, 99, 5, 0, 0, 0}, 1, 1, 0, 1.5},
    {"hexagonal (200)", '4', {3, 99, 5, 0, 0, 0}, 2, 0, 0, 3 * std::sqrt(3.0) / 4},
    {"rhombohedral (100)", '5', {4, 0, 0, pi / 3, 0, 0}, 1, 0, 0, 4 * std::sqrt(2.0 / 3)},
    {"rhombohedral (111)", '5', {4, 0, 0, pi / 3, 0, 0}, 1, 1, 1, 4 * std::sqrt(2.0 / 3)},
    {"rhombohedral (110)", '5', {4, 0, 0, pi / 3, 0, 0}, 1, 1, 0, 2 * std::sqrt(2.0)},
    {"rhombohedral (1-10)", '5', {4, 0, 0, pi / 3, 0, 0}, 1, -1, 0, 2},
    {"rhombohedral doubled edge", '5', {8, 0, 0, pi / 3, 0, 0}, 1, -1, 0, 4},
    {"rhombohedral at right angles is cubic", '5', {4, 0, 0, pi / 2, 0, 0}, 1, 2, 3, 4 / std::sqrt(14.0)},
    {"monoclinic a", '6', {4, 5, 6, 0, pi / 3, 0}, 1, 0, 0, 2 * std::sqrt(3.0)},
    {"monoclinic b", '6', {4, 5, 6, 0, pi / 3, 0}, 0, 1, 0, 5},
    {"monoclinic c", '6', {4, 5, 6, 0, pi / 3, 0}, 0, 0, 1, 3 * std::sqrt(3.0)},
    {"monoclinic h·l term, (101)", '6', {2, 3, 2, 0, 2 * pi / 3, 0}, 1, 0, 1, 1},
    {"monoclinic h·l term, (10-1)", '6', {2, 3, 2, 0, 2 * pi / 3, 0}, 1, 0, -1, std::sqrt(3.0)},
    {"monoclinic at right angle is orthorhombic", '6', {3, 4, 5, 0, pi / 2, 0}, 1, 1, 0, 12.0 / 5},
    {"triclinic at right angles", '7', {3, 4, 5, pi / 2, pi / 2, pi / 2}, 1, 1, 0, 12.0 / 5},
    {"triclinic hexagonal cell (100)", '7', {3, 3, 5, pi / 2, pi / 2, 2 * pi / 3}, 1, 0, 0, 3 * std::sqrt(3.0) / 2},
    {"triclinic hexagonal cell (110)", '7', {3, 3, 5, pi / 2, pi / 2, 2 * pi / 3}, 1, 1, 0, 1.5},
    {"triclinic hexagonal cell (001)", '7', {3, 3, 5, pi / 2, pi / 2, 2 * pi / 3}, 0, 0, 1, 5},
    {"triclinic rhombohedral cell (1-10)", '7', {4, 4, 4, pi / 3, pi / 3, pi / 3}, 1, -1, 0, 2},
    // Far beyond 16-bit sums: exact in 64-bit integers.
    {"cubic indices of 30000", '1', {4, 0, 0, 0, 0, 0}, 30000, 30000, 30000, 4 / (30000 * std::sqrt(3.0))},
    {"cubic indices of -32768", '1', {4, 0, 0, 0, 0, 0}, -32768, -32768, -32768, 4 / (32768 * std::sqrt(3.0))},
    {"hexagonal (52 52 0), the largest in 16 bits", '4', {3, 0, 5, 0, 0, 0}, 52, 52, 0, 3.0 / 104},
    {"hexagonal (30000 30000 0)", '4', {3, 0, 5, 0, 0, 0}, 30000, 30000, 0, 3.0 / 60000},
    {"hexagonal (32767 -32768 0)", '4', {3, 0, 5, 0, 0, 0}, 32767, -32768, 0,
     3 * std::sqrt(3.0) / (2 * std::sqrt(32768.0 * 32768 - 32768 + 1))},
    {"tetragonal (0 0 -32768)", '2', {4, 0, 6, 0, 0, 0}, 0, 0, -32768, 6.0 / 32768},
    {"monoclinic (32767 0 0)", '6', {4, 5, 6, 0, pi / 3, 0}, 32767, 0, 0, 2 * std::sqrt(3.0) / 32767},
    {"monoclinic (0 0 -32768)", '6', {4, 5, 6, 0, pi / 3, 0}, 0, 0, -32768, 3 * std::sqrt(3.0) / 32768},
};

TEST(Spacing, KnownValues) {
  for (const Known& t : known)
    EXPECT_NEAR(spacing(t.system, t.cell, t.h, t.k, t.l), t.d, rel_tol * t.d) << t.why;
}

// One cell of each system, with every angle its system implies exactly.
const SystemCell cells[] = {
    {'1', {3.7, 3.7, 3.7, pi / 2, pi / 2, pi / 2}},
    {'2', {3.7, 3.7, 6.1, pi / 2, pi / 2, pi / 2}},
    {'3', {3.7, 5.3, 6.1, pi / 2, pi / 2, pi / 2}},
    {'4', {3.7, 3.7, 6.1, pi / 2, pi / 2, 2 * pi / 3}},
    {'5', {3.7, 3.7, 3.7, 1.1, 1.1, 1.1}},
    {'6', {3.7, 5.3, 6.1, pi / 2, 1.9, pi / 2}},
};

const i16 triples[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0}, {1, 0, 1},
                          {-1, 0, 1}, {0, 1, -1}, {1, 2, 3}, {-3, 2, 5}, {7, -4, -2}, {52, -51, 40}};

// The general formula and each special one describe the same geometry.
TEST(Spacing, TriclinicAgreesWithEverySystem) {
  for (const SystemCell& s : cells)
    for (const auto& t : triples) {
      const double d = spacing(s.system, s.cell, t[0], t[1], t[2]);
      EXPECT_NEAR(spacing('7', s.cell, t[0], t[1], t[2]), d, 1e-12 * d)
          << "system " << s.system << " (" << t[0] << ' ' << t[1] << ' ' << t[2] << ')';
    }
}

// -(h k l) is the same family of planes; n·(h k l) has 1/n of the spacing.
TEST(Spacing, NegatedAndScaledIndices) {
  const SystemCell triclinic = {'7', {3.7, 5.3, 6.1, 1.3, 1.9, 1.7}};
  std::vector<SystemCell> all(std::begin(cells), std::end(cells));
  all.push_back(triclinic);
  for (const SystemCell& s : all)
    for (const auto& t : triples) {
      const i16 h = t[0], k = t[1], l = t[2];
      const double d = spacing(s.system, s.cell, h, k, l);
      EXPECT_EQ(spacing(s.system, s.cell, -h, -k, -l), d) << s.system;
      for (int n : {2, 3, 600}) {
        const i16 nh = i16(n * h), nk = i16(n * k), nl = i16(n * l);
        EXPECT_NEAR(spacing(s.system, s.cell, nh, nk, nl), d / n, rel_tol * d / n) << s.system << " n " << n;
      }
    }
}

TEST(Spacing, UnknownSystemIsNaN) {
  for (char system : {'0', '8', 'x', '\0', ' '})
    EXPECT_TRUE(std::isnan(spacing(system, {4, 4, 4, pi / 2, pi / 2, pi / 2}, 1, 1, 0))) << int(system);
}

// Row by row, as a list's loops take the planes, every d and its bound are
// bounded_spacing's to the bit, one plane at a time and a column of l at
// once: each case a path of Spacings, h running down and back so that the
// cross terms of each h are formed anew, and l past most_l where the case
// says so.
TEST(Spacing, RowsTheSameBitsAsEachPlane) {
  const struct {
    const char* why;
    char system;
    Cell cell;
    int most_l, reach;  // the table's |l|, and the indices' in the loops
    int nan;            // how many planes are NaN: 0 none, -1 some, -2 all
  } cases[] = {
      {"tetragonal: h² + k² as one sum", '2', {3.7, 0, 6.1, 0, 0, 0}, 9, 9, 0},
      {"orthorhombic: the three terms in order", '3', {3.7, 5.3, 6.1, 0, 0, 0}, 9, 9, 0},
      {"hexagonal: the h·k term of either sign", '4', {3.7, 0, 6.1, 0, 0, 0}, 9, 9, 0},
      {"monoclinic: the cross term of each h", '6', {4, 5, 6, 0, pi / 3, 0}, 9, 9, 0},
      {"monoclinic, bench/run's cell", '6', {60, 70, 80, 0, 100 * pi / 180, 0}, 12, 12, 0},
      {"monoclinic beta 1e-6 degrees from 180: the half angles' frame, each on its own", '6',
       {4, 5, 6, 0, pi - 1e-6 * pi / 180, 0}, 9, 9, -1},
      {"monoclinic sin²beta just below 1e-4, where the form as written would hold but rounds otherwise", '6',
       {4, 5, 6, 0, pi - 0.0099, 0}, 9, 9, 0},
      {"monoclinic beta 1e-8 radians from 180: as written, some sums not holding", '6',
       {4, 5, 4, 0, pi - 1e-8, 0}, 9, 9, -1},
      {"orthorhombic of edges scaled by 2^e", '3', {3.7e300, 5.3e300, 6.1e300, 0, 0, 0}, 9, 9, 0},
      {"monoclinic of edges scaled by 2^e", '6', {4e-300, 5e-300, 6e-300, 0, 1.9, 0}, 9, 9, 0},
      {"orthorhombic with l beyond the table", '3', {3.7, 5.3, 6.1, 0, 0, 0}, 3, 9, 0},
      {"monoclinic with l beyond the table", '6', {4, 5, 6, 0, pi / 3, 0}, 3, 9, 0},
      {"monoclinic with no table", '6', {4, 5, 6, 0, pi / 3, 0}, -1, 5, 0},
      {"cubic: each on its own", '1', {3.7, 0, 0, 0, 0, 0}, 9, 9, 0},
      {"rhombohedral: each on its own", '5', {3.7, 0, 0, 1.1, 0, 0}, 9, 9, 0},
      {"triclinic: each on its own", '7', {3.7, 5.3, 6.1, 1.3, 1.9, 1.7}, 9, 9, 0},
      {"a cell that does not exist: NaN", '7', {3.7, 5.3, 6.1, 0.5, 0.5, 2.5}, 9, 9, -2},
  };
  const auto bits = [](double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  for (const auto& t : cases) {
    const lattice::SpacingCell cell = spacing_cell(t.cell.a, t.cell.b, t.cell.c, t.cell.alpha, t.cell.beta,
                                                   t.cell.gamma, t.system);
    lattice::Spacings rows(cell, t.most_l);
    int differ = 0, nan = 0;
    std::vector<double> ds(2 * std::size_t(t.reach) + 1), errors(ds.size());
    for (int pass : {-1, 1})
      for (int i = -t.reach; i <= t.reach; ++i) {
        const i16 h = i16(pass * i);
        for (i16 k = i16(-t.reach); k <= t.reach; ++k) {
          rows.row(h, k);
          rows.column(-t.reach, t.reach, ds.data(), errors.data());
          for (i16 l = i16(-t.reach); l <= t.reach; ++l) {
            const lattice::Spacing x = rows.at(l), y = lattice::bounded_spacing(cell, h, k, l);
            const lattice::Spacing z{ds[std::size_t(l + t.reach)], errors[std::size_t(l + t.reach)]};
            nan += std::isnan(y.d);
            for (const lattice::Spacing& w : {x, z})
              if (bits(w.d) != bits(y.d) || bits(w.error) != bits(y.error)) {
                if (++differ <= 3) ADD_FAILURE() << t.why << ": (" << h << ' ' << k << ' ' << l << ") " << w.d << ' '
                                                 << w.error << " against " << y.d << ' ' << y.error;
              }
          }
        }
      }
    EXPECT_EQ(differ, 0) << t.why;
    // (0 0 0) is infinite, not NaN.
    if (t.nan == -2) EXPECT_EQ(nan, 2 * (2 * t.reach + 1) * (2 * t.reach + 1) * (2 * t.reach + 1)) << t.why;
    else if (t.nan == -1) EXPECT_GT(nan, 0) << t.why;
    else EXPECT_EQ(nan, 0) << t.why;
  }
}

// Whether every d of a cell holds its digits: the systems of positive
// terms, and monoclinic cells with |cos beta| up to 0.99, at it and past it
// by an ulp on either side.
TEST(EveryD, HoldsWhereNoTermCancels) {
  const auto with_cb = [](double cb) {
    lattice::SpacingCell cell = spacing_cell(4, 5, 6, 0, 1.9, 0, '6');
    cell.cb = cb;
    return cell;
  };
  const struct {
    const char* why;
    lattice::SpacingCell cell;
    bool holds;
  } cases[] = {
      {"cubic", spacing_cell(4, 0, 0, 0, 0, 0, '1'), true},
      {"tetragonal", spacing_cell(4, 0, 6, 0, 0, 0, '2'), true},
      {"orthorhombic", spacing_cell(4, 5, 6, 0, 0, 0, '3'), true},
      {"hexagonal", spacing_cell(4, 0, 6, 0, 0, 0, '4'), true},
      {"rhombohedral: its terms may cancel", spacing_cell(4, 0, 0, 1.1, 0, 0, '5'), false},
      {"triclinic: its terms may cancel", spacing_cell(4, 5, 6, 1.3, 1.9, 1.7, '7'), false},
      {"monoclinic, beta 100 degrees", spacing_cell(4, 5, 6, 0, 100 * pi / 180, 0, '6'), true},
      {"monoclinic, cos beta 0.99", with_cb(0.99), true},
      {"monoclinic, cos beta an ulp past 0.99", with_cb(std::nextafter(0.99, 1.0)), false},
      {"monoclinic, cos beta -0.99", with_cb(-0.99), true},
      {"monoclinic, cos beta an ulp past -0.99", with_cb(std::nextafter(-0.99, -1.0)), false},
      {"monoclinic, cos beta 0.099, well within", with_cb(0.099), true},
      {"monoclinic, cos beta 0.999, well past", with_cb(0.999), false},
      {"a cell that does not exist", spacing_cell(3.7, 5.3, 6.1, 0.5, 0.5, 2.5, '7'), false},
  };
  for (const auto& t : cases) EXPECT_EQ(lattice::every_d_holds(t.cell), t.holds) << t.why;
}

// Where |cos beta| is 0.99 the d of the planes whose cross term cancels
// most, h/a = l/c with hl cos beta > 0, holds far within its six digits, at
// small indices and the largest, and for edges scaled far up and down.
TEST(EveryD, MonoclinicAtItsBoundWorstCase) {
  const double beta_of[] = {std::acos(0.99), std::acos(-0.99)};
  for (double beta : beta_of)
    for (double scale : {1e-300, 1.0, 1e300})
      for (int m : {1, 100, 4681}) {
        const lattice::SpacingCell cell = spacing_cell(3 * scale, 5 * scale, 7 * scale, 0, beta, 0, '6');
        ASSERT_TRUE(lattice::every_d_holds(cell)) << beta;
        const i16 h = i16(3 * m), l = i16(std::cos(beta) > 0 ? 7 * m : -7 * m);  // h/a = |l|/c
        lattice::Spacings rows(cell, 32767);
        rows.row(h, 0);
        for (const lattice::Spacing& s : {lattice::bounded_spacing(cell, h, 0, l), rows.at(l)}) {
          EXPECT_FALSE(std::isnan(s.d)) << beta << ' ' << scale << ' ' << m;
          EXPECT_LT(s.error, 1e-12) << beta << ' ' << scale << ' ' << m;
        }
      }
}

// The table of the systems whole: each one's menu character, name and free
// parameters in the dialogue's order, which the command line reads and the
// dialogue asks; name_of finds each row, and known() takes the seven alone.
TEST(Systems, TheTableWhole) {
  using lattice::System;
  const struct {
    char menu;
    const char* name;
    std::vector<std::string> parameters;
  } expected[] = {
      {'1', "cubic", {"a"}},
      {'2', "tetragonal", {"a", "c"}},
      {'3', "orthorhombic", {"a", "b", "c"}},
      {'4', "hexagonal", {"a", "c"}},
      {'5', "rhombohedral", {"a", "alpha"}},
      {'6', "monoclinic", {"a", "b", "c", "beta"}},
      {'7', "triclinic", {"a", "b", "c", "alpha", "beta", "gamma"}},
  };
  ASSERT_EQ(std::size(lattice::system_names), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const lattice::SystemName& row = lattice::system_names[i];
    EXPECT_EQ(char(row.system), expected[i].menu);
    EXPECT_STREQ(row.name, expected[i].name);
    ASSERT_EQ(row.count, int(expected[i].parameters.size())) << row.name;
    for (int p = 0; p < row.count; ++p) EXPECT_EQ(row.parameters[p], expected[i].parameters[p]) << row.name;
    EXPECT_EQ(&lattice::name_of(row.system), &row);
    EXPECT_TRUE(lattice::known(row.system));
  }
  for (char c : {'0', '8', '\0', 'a'}) EXPECT_FALSE(lattice::known(System(c))) << c;
}

}  // namespace

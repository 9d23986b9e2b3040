// 2θ for a wavelength: against exact values, the published silicon pattern,
// the bound near 180 degrees, and the names of the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lattice/lattice.hpp"
#include "reflections/reflections.hpp"
#include "reflections/two_theta.hpp"
#include "support.hpp"

namespace {

using reflections::Cell;
using test::i16;

constexpr double deg = test::pi / 180, right = test::pi / 2;

double two_theta(const Cell& c, int h, int k, int l, double lambda) {
  const lattice::Spacing s =
      test::bounded_spacing(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, i16(h), i16(k), i16(l), char(c.system));
  return reflections::two_theta(lambda, s.d, s.error);
}

// Exact values from tests/reference/two_theta.py (mpmath, 60 digits, on the
// doubles held here).
TEST(TwoTheta, WithinOneHundredMillionthOfTheExactValue) {
  struct Row {
    const char* why;
    Cell cell;
    int h, k, l;
    double lambda, exact;
  };
  const Row rows[] = {
      {"silicon 111, CuKa1", {5.43088, 0, 0, 0, 0, 0, lattice::System::cubic}, 1, 1, 1, 1.54056, 28.441989289836071678},
      {"silicon 422, CuKa1, near 90", {5.43088, 0, 0, 0, 0, 0, lattice::System::cubic}, 4, 2, 2, 1.54056, 88.028739518742525834},
      {"quartz 1 0 1, MoKa1", {4.913, 0, 5.405, 0, 0, 0, lattice::System::hexagonal}, 1, 0, 1, 0.70930, 12.178868307063981807},
      {"monoclinic 60 70 80 100, (7 -3 25)", {60, 70, 80, right, 100 * deg, right, lattice::System::monoclinic}, 7, -3, 25, 1.54056,
       32.200778433733952721},
      {"cubic 4 (2 0 0), a hundredth of a second of arc from 180", {4, 0, 0, 0, 0, 0, lattice::System::cubic}, 2, 0, 0,
       4 * (1 - 1e-14), 179.99998380078402971},
      {"triclinic (3 -2 5), AgKa1", {5.1, 6.2, 7.3, 80 * deg, 95 * deg, 100 * deg, lattice::System::triclinic}, 3, -2, 5, 0.559421,
       32.704391632798294266},
  };
  for (const Row& r : rows) EXPECT_NEAR(two_theta(r.cell, r.h, r.k, r.l, r.lambda), r.exact, 1e-8 * r.exact) << r.why;
}

// The bound that the lattice gives with d holds, and is within 1e-8: exact
// values from tests/reference/two_theta.py, in thin and oblique cells where
// the bound is largest.
TEST(TwoTheta, SpacingWithinItsBound) {
  struct Row {
    const char* why;
    Cell cell;
    int h, k, l;
    double exact;
  };
  const Row rows[] = {
      {"monoclinic beta 1e-4 degrees (1 0 0)", {5.1, 6.2, 7.3, right, 1e-4 * deg, right, lattice::System::monoclinic}, 1, 0, 0,
       8.9011791851665612631e-6},
      {"monoclinic beta 1e-4 degrees (3 1 -2)", {5.1, 6.2, 7.3, right, 1e-4 * deg, right, lattice::System::monoclinic}, 3, 1, -2,
       2.0242557025462271002e-6},
      {"monoclinic beta 100 (7 -3 25)", {60, 70, 80, right, 100 * deg, right, lattice::System::monoclinic}, 7, -3, 25, 2.777573642429242028},
      {"triclinic a tenth of a degree from flat", {5.1, 6.2, 7.3, 60 * deg, 70 * deg, 129.9 * deg, lattice::System::triclinic}, 1, 2, 3,
       0.2929580141178969848},
      {"triclinic a thousandth of a degree from flat", {5.1, 6.2, 7.3, 60 * deg, 70 * deg, 129.999 * deg, lattice::System::triclinic}, 2, -1,
       1, 0.056113832070635035404},
      {"rhombohedral alpha 3.1", {10.3, 0, 0, 3.1 * deg, 0, 0, lattice::System::rhombohedral}, 1, 0, 0, 0.48250402333045593572},
      {"rhombohedral alpha 104.3", {5.2, 0, 0, 104.3 * deg, 0, 0, lattice::System::rhombohedral}, 3, -2, 1, 1.453855655533520783},
  };
  for (const Row& r : rows) {
    const Cell& c = r.cell;
    const lattice::Spacing s =
        test::bounded_spacing(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, i16(r.h), i16(r.k), i16(r.l), char(c.system));
    EXPECT_LE(std::fabs(s.d - r.exact), s.error * r.exact) << r.why;
    EXPECT_LE(s.error, 1e-8) << r.why;
    EXPECT_GT(s.error, 0) << r.why;
  }
}

// Where asin multiplies the error of d past 1e-8, NaN; a row on each side of
// the bound, for a d of few roundings and for one of a thin cell.
TEST(TwoTheta, NanWhereTheBoundDoesNotHold) {
  struct Row {
    const char* why;
    Cell cell;
    int h, k, l;
    double lambda;
    bool holds;
  };
  const Cell cubic{4.1, 0, 0, 0, 0, 0, lattice::System::cubic};  // d of (2 0 0) 2.05, its bound 4 ulps (a² is rounded)
  const Cell exact{4, 0, 0, 0, 0, 0, lattice::System::cubic};    // d of (2 0 0) exactly 2, and known to be
  const double d = test::spacing(4.1, 0, 0, 0, 0, 0, 2, 0, 0, '1');
  const Cell thin{5.1, 6.2, 7.3, right, 1e-4 * deg, right, lattice::System::monoclinic};  // d of (1 0 0) 8.9e-6, its bound some 1e-9
  const double d_thin = test::spacing(thin.a, thin.b, thin.c, thin.alpha, thin.beta, thin.gamma, 1, 0, 0, '6');
  const Row rows[] = {
      {"x = 1 - 1e-14: the condition 3e6", cubic, 2, 0, 0, 2 * d * (1 - 1e-14), true},
      {"x = 1 - 1e-15: the condition 9e6, past 1e-8", cubic, 2, 0, 0, 2 * d * (1 - 1e-15), false},
      {"x = 1: 180 degrees, the condition infinite", cubic, 2, 0, 0, 2 * d, false},
      {"beyond reach", cubic, 2, 0, 0, 4.5, false},
      {"an exact d and x = 1 - 1e-15: only asin rounds", exact, 2, 0, 0, 4 * (1 - 1e-15), true},
      {"an exact d and x = 1: 180 degrees exactly", exact, 2, 0, 0, 4, true},
      {"an exact d and x just above 1: beyond reach", exact, 2, 0, 0, 4 * (1 + 2e-16), false},
      {"thin, x = 0.5: the condition 1.1", thin, 1, 0, 0, d_thin, true},
      {"thin, x = 0.999: the condition 14", thin, 1, 0, 0, 2 * 0.999 * d_thin, false},
  };
  for (const Row& r : rows) EXPECT_EQ(!std::isnan(two_theta(r.cell, r.h, r.k, r.l, r.lambda)), r.holds) << r.why;
}

// The pattern printed on a diffractometer's calibration sheet (to 0.01
// degree: tables differ in the fifth digit of the line), and the F
// lattice's 200 and 222, which silicon's diamond glide makes absent.
TEST(TwoTheta, SiliconWithCuKa1) {
  const double lambda = reflections::line_wavelength("CuKa1");
  reflections::List list = reflections::list({5.43088, 0, 0, 0, 0, 0, lattice::System::cubic}, 'F', lambda / 2);
  reflections::drop_unreachable(list, lambda);
  struct Peak {
    int h, k, l;
    double published;
  };
  const Peak peaks[] = {{1, 1, 1, 28.443}, {2, 2, 0, 47.303}, {3, 1, 1, 56.123},
                        {4, 0, 0, 69.131}, {3, 3, 1, 76.377}, {4, 2, 2, 88.032}};
  for (const Peak& p : peaks) {
    bool found = false;
    for (const auto& r : list.rows)
      if (r.h == p.h && r.k == p.k && r.l == p.l) {
        found = true;
        EXPECT_NEAR(reflections::two_theta(lambda, r.d, reflections::d_error(r)), p.published, 0.01)
            << p.h << p.k << p.l;
      }
    EXPECT_TRUE(found) << p.h << p.k << p.l;
  }
  ASSERT_GE(list.rows.size(), 5u);
  EXPECT_EQ(list.rows[1].h * 100 + list.rows[1].k * 10 + list.rows[1].l, 200);
  EXPECT_EQ(list.rows[4].h * 100 + list.rows[4].k * 10 + list.rows[4].l, 222);
  for (const auto& r : list.rows) EXPECT_GE(2 * r.d, lambda) << "reached";
}

TEST(TwoTheta, UnreachableRowsDropped) {
  // Cubic a = 4 to 0.5: (4 0 0) has d = 1; lambda 2 reaches it and nothing past it.
  reflections::List list = reflections::list({4, 0, 0, 0, 0, 0, lattice::System::cubic}, 'P', 0.5);
  reflections::drop_unreachable(list, 2);
  ASSERT_FALSE(list.rows.empty());
  EXPECT_EQ(list.rows.back().d, 1);
  EXPECT_EQ(list.rows.back().h, 4);
  reflections::drop_unreachable(list, 9);
  EXPECT_TRUE(list.rows.empty());
}

TEST(Lines, NamesCaseAside) {
  struct Row {
    const char* name;
    double wavelength;  // 0 for none
  };
  const Row rows[] = {
      {"CuKa1", 1.54056}, {"cuka1", 1.54056}, {"CUKA1", 1.54056}, {"CuKa2", 1.54439}, {"CuKa", 1.54184},
      {"CuKb1", 1.39222}, {"MoKa1", 0.70930}, {"CoKb1", 1.63079}, {"FeKa2", 1.93998}, {"CrKa", 2.29100},
      {"AgKa1", 0.559421}, {"agkb1", 0.497082}, {"CuKa3", 0}, {"CuKb", 0}, {"Cu", 0}, {"", 0}, {"CuKa1 ", 0},
  };
  for (const Row& r : rows) {
    const double w = reflections::line_wavelength(r.name);
    if (r.wavelength == 0)
      EXPECT_TRUE(std::isnan(w)) << r.name;
    else
      EXPECT_EQ(w, r.wavelength) << r.name;
  }
  EXPECT_EQ(reflections::lines().size(), 24u);
}

// The whole table, in its order, as pymatgen's WAVELENGTHS
// (pymatgen.analysis.diffraction.xrd, Debian's python3-pymatgen 2022.11.7)
// has it: each line found by its name, and no other.
TEST(Lines, EveryLineAsPymatgenHasIt) {
  const struct {
    const char* name;
    double wavelength;
  } pymatgen[] = {
      {"CuKa", 1.54184},   {"CuKa2", 1.54439},  {"CuKa1", 1.54056},   {"CuKb1", 1.39222},
      {"MoKa", 0.71073},   {"MoKa2", 0.71359},  {"MoKa1", 0.7093},    {"MoKb1", 0.63229},
      {"CrKa", 2.291},     {"CrKa2", 2.29361},  {"CrKa1", 2.2897},    {"CrKb1", 2.08487},
      {"FeKa", 1.93735},   {"FeKa2", 1.93998},  {"FeKa1", 1.93604},   {"FeKb1", 1.75661},
      {"CoKa", 1.79026},   {"CoKa2", 1.79285},  {"CoKa1", 1.78896},   {"CoKb1", 1.63079},
      {"AgKa", 0.560885},  {"AgKa2", 0.563813}, {"AgKa1", 0.559421},  {"AgKb1", 0.497082},
  };
  const std::vector<reflections::Line>& table = reflections::lines();
  ASSERT_EQ(table.size(), sizeof pymatgen / sizeof pymatgen[0]);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(std::string(table[i].name), pymatgen[i].name) << i;
    EXPECT_EQ(table[i].wavelength, pymatgen[i].wavelength) << pymatgen[i].name;
    EXPECT_EQ(reflections::line_wavelength(pymatgen[i].name), pymatgen[i].wavelength) << pymatgen[i].name;
  }
}

}  // namespace

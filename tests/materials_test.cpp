// Real crystals through the whole program: published cell constants in, the
// published powder-diffraction d values and textbook angles out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "run_program.hpp"

namespace {

using namespace test;

// The number that the program writes right after `label`.
double value_after(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return -1;
  return std::strtod(out.c_str() + at + label.size(), nullptr);
}

struct Line {
  const char* material;
  const char* cell;  // the answers for the crystal system and its cell
  const char* hkl;
  const char* d;     // Angstrom, as published
};

// A published d is good to half a unit of its last digit, and the powder
// lines were measured on cells up to 0.002 Angstrom apart from the constants
// given with them. A formula with a wrong sign or term is off by a tenth of an
// Angstrom or more (for baddeleyite, the sign of the h·l term alone: 3.165
// against 2.841).
double published_tol(const std::string& d) {
  const std::size_t decimals = d.size() - d.find('.') - 1;
  return 0.5 * std::pow(10.0, -double(decimals)) + 0.002;
}

const Line lines[] = {
    // Silicon, ICDD PDF 27-1402 (NIST), a = 5.43088.
    {"silicon", "1 5.43088", "1 1 1", "3.1355"},
    {"silicon", "1 5.43088", "2 2 0", "1.9201"},
    {"silicon", "1 5.43088", "3 1 1", "1.6375"},
    {"silicon", "1 5.43088", "4 0 0", "1.3577"},
    // Rutile TiO2, ICDD PDF 21-1276, a = 4.5933, c = 2.9592.
    {"rutile", "2 4.5933 2.9592", "1 1 0", "3.247"},
    {"rutile", "2 4.5933 2.9592", "1 0 1", "2.487"},
    {"rutile", "2 4.5933 2.9592", "1 1 1", "2.188"},
    {"rutile", "2 4.5933 2.9592", "2 1 1", "1.6874"},
    // Aragonite CaCO3, orthorhombic Pmcn, ICDD PDF 41-1475, a = 4.9623, b = 7.968, c = 5.7439.
    {"aragonite", "3 4.9623 7.968 5.7439", "1 1 1", "3.396"},
    {"aragonite", "3 4.9623 7.968 5.7439", "0 2 1", "3.273"},
    {"aragonite", "3 4.9623 7.968 5.7439", "0 1 2", "2.700"},
    // alpha-quartz SiO2, ICDD PDF 46-1045, a = 4.91344, c = 5.40524.
    {"quartz", "4 4.91344 5.40524", "1 0 0", "4.2550"},
    {"quartz", "4 4.91344 5.40524", "1 0 1", "3.3435"},
    {"quartz", "4 4.91344 5.40524", "1 1 0", "2.4569"},
    {"quartz", "4 4.91344 5.40524", "1 1 2", "1.8180"},
    // Calcite CaCO3, hexagonal axes, ICDD PDF 05-0586, a = 4.989, c = 17.062.
    {"calcite", "4 4.989 17.062", "1 0 4", "3.035"},
    {"calcite", "4 4.989 17.062", "1 1 3", "2.285"},
    {"calcite", "4 4.989 17.062", "2 0 2", "2.095"},
    // The same calcite on its primitive rhombohedral cell, a = sqrt(3a² + c²)/3
    // = 6.3751 and sin(alpha/2) = 3a / (2·sqrt(3a² + c²)), alpha = 46.069; the
    // planes (104) and (012) of the hexagonal axes are (211) and (110) there.
    {"calcite, rhombohedral", "5 6.3751 46.069", "2 1 1", "3.035"},
    {"calcite, rhombohedral", "5 6.3751 46.069", "1 1 0", "3.86"},
    // Baddeleyite ZrO2, monoclinic P21/c, ICDD PDF 37-1484, a = 5.3129,
    // b = 5.2125, c = 5.1471, beta = 99.218.
    {"baddeleyite", "6 5.3129 5.2125 5.1471 99.218", "-1 1 1", "3.1647"},
    {"baddeleyite", "6 5.3129 5.2125 5.1471 99.218", "1 1 1", "2.8413"},
    {"baddeleyite", "6 5.3129 5.2125 5.1471 99.218", "2 0 0", "2.6226"},
    {"baddeleyite", "6 5.3129 5.2125 5.1471 99.218", "0 2 0", "2.6071"},
    // Low albite NaAlSi3O8, triclinic C-1, ICDD PDF 09-0466, a = 8.144,
    // b = 12.787, c = 7.160, alpha = 94.26, beta = 116.60, gamma = 87.67.
    {"albite", "7 8.144 12.787 7.160 94.26 116.60 87.67", "0 0 1", "6.39"},
    {"albite", "7 8.144 12.787 7.160 94.26 116.60 87.67", "-2 0 1", "4.03"},
    {"albite", "7 8.144 12.787 7.160 94.26 116.60 87.67", "1 1 1", "3.78"},
    {"albite", "7 8.144 12.787 7.160 94.26 116.60 87.67", "1 3 0", "3.68"},
    {"albite", "7 8.144 12.787 7.160 94.26 116.60 87.67", "0 0 2", "3.19"},
};

TEST(Materials, PublishedSpacings) {
  for (const Line& t : lines) {
    const Outcome run = run_xtalcalc(std::string(t.cell) + " 1 " + t.hkl + "\n");
    EXPECT_NEAR(value_after(run.out, "the d spacing is: "), std::atof(t.d), published_tol(t.d))
        << t.material << " (" << t.hkl << ")";
  }
}

// Angles between cubic planes and axes as tables give them, in degrees to
// four decimals (B. D. Cullity and S. R. Stock, Elements of X-Ray
// Diffraction, 3rd ed., table of interplanar angles in cubic crystals),
// exactly as the program writes them.
TEST(Materials, CubicAngles) {
  const struct {
    const char* pair;
    const char* degrees;
  } angles[] = {
      {"1 0 0 1 1 1", "54.7356"},
      {"1 1 0 1 1 1", "35.2644"},
      {"1 1 1 1 1 -1", "70.5288"},
      {"1 0 0 1 1 0", "45"},
      {"1 1 0 -1 0 1", "120"},
  };
  for (const auto& t : angles)
    for (const char* choice : {"2", "3"}) {  // in a cubic cell, planes and zone axes alike
      const Outcome run = run_xtalcalc(std::string("1 5.43088 ") + choice + " " + t.pair + "\n");
      EXPECT_NE(run.out.find(std::string("radians,\n or ") + t.degrees + " degrees.\n"), std::string::npos)
          << t.pair << " choice " << choice << "\n" << run.out;
    }
}

// A hexagonal zone-axis angle and the monoclinic beta, through the degree
// conversions of entry and report.
TEST(Materials, AnglesOfTheCellAxes) {
  EXPECT_NE(run_xtalcalc("4 4.91344 5.40524 3 1 0 0 0 1 0\n").out.find(" or 120 degrees.\n"), std::string::npos);
  EXPECT_NE(run_xtalcalc("6 5.3129 5.2125 5.1471 99.218 3 1 0 0 0 0 1\n").out.find(" or 99.218 degrees.\n"),
            std::string::npos);
  EXPECT_NE(run_xtalcalc("6 5.3129 5.2125 5.1471 99.218 2 1 0 0 0 0 1\n").out.find(" or 80.782 degrees.\n"),
            std::string::npos);
}

}  // namespace

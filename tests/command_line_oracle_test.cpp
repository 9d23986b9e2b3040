// The rows of the command line against gemmi on real crystals: every number
// of a row, each question with a number for its answer, written to six
// digits, is the one gemmi computes from the same cell in degrees, written
// with %.6g. The command line runs in-process, through the cli library.
#include <gemmi/unitcell.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace {

// Each row gives one cell twice: as the text typed, with the system and its free parameters, and
// as the six numbers gemmi takes, with the implied edges and angles filled in. The two must agree,
// since the test hands the text to the command line and the numbers to gemmi::UnitCell.
struct Crystal {
  const char* cell;  // as typed after --cell
  double a, b, c, alpha, beta, gamma;
};

const Crystal crystals[] = {
    {"cubic 4.0496", 4.0496, 4.0496, 4.0496, 90, 90, 90},                          // aluminium
    {"tetragonal 4.594 2.959", 4.594, 4.594, 2.959, 90, 90, 90},                    // rutile
    {"orthorhombic 4.756 10.207 5.98", 4.756, 10.207, 5.98, 90, 90, 90},            // forsterite
    {"hexagonal 4.91344 5.40524", 4.91344, 4.91344, 5.40524, 90, 90, 120},           // quartz
    {"rhombohedral 6.3751 46.069", 6.3751, 6.3751, 6.3751, 46.069, 46.069, 46.069},  // calcite
    {"monoclinic 5.3129 5.2125 5.1471 99.218", 5.3129, 5.2125, 5.1471, 90, 99.218, 90},  // baddeleyite
    {"triclinic 8.137 12.785 7.16 94.26 116.6 87.71", 8.137, 12.785, 7.16, 94.26, 116.6, 87.71},  // albite
};

// No triple is zero or a multiple of another, so each question built from them has an answer and a
// run can end with status 0. Eight triples give 56 ordered pairs, hence 2 + 16 + 168 = 186 rows
// for a crystal.
const int triples[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 1}, {2, 0, -1}, {3, 1, 4}, {-2, 5, 3}};

std::string six(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

double angle(const gemmi::Vec3& u, const gemmi::Vec3& v) {
  // The clamp keeps a quotient that rounding has pushed just past 1 or -1 from turning acos into
  // NaN.
  return gemmi::deg(std::acos(std::max(-1.0, std::min(1.0, u.dot(v) / (u.length() * v.length())))));
}

TEST(CommandLineOracle, RowsAgreeWithGemmi) {
  for (const Crystal& x : crystals) {
    const gemmi::UnitCell u(x.a, x.b, x.c, x.alpha, x.beta, x.gamma);
    const gemmi::UnitCell r = u.reciprocal();
    // The rows of the fractionalizing matrix are a*, b* and c* in Cartesian axes, so its transpose
    // takes (h k l) to the plane's normal, h a* + k b* + l c*.
    const gemmi::Mat33 f = u.frac.mat.transpose();
    auto plane = [&](const int* t) { return f.multiply(gemmi::Vec3(t[0], t[1], t[2])); };
    auto direction = [&](const int* t) { return u.orth.mat.multiply(gemmi::Vec3(t[0], t[1], t[2])); };
    auto indices = [](const int* t) { return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]); };
    auto fields = [](const std::string& text) {
      std::string s = text;
      for (char& ch : s) ch = ch == ' ' ? '\t' : ch;
      return s;
    };

    // Questions and expected rows must grow in the same order, because the whole output is
    // compared as one string.
    std::string questions = "volume\nreciprocal\n", expected = "volume\t" + six(u.volume) + "\n";
    expected += "reciprocal\t" + six(r.a) + "\t" + six(r.b) + "\t" + six(r.c) + "\t" + six(r.alpha) + "\t" +
                six(r.beta) + "\t" + six(r.gamma) + "\n";
    for (const auto& p : triples) {
      questions += "d " + indices(p) + "\nlength " + indices(p) + "\n";
      expected += "d\t" + fields(indices(p)) + "\t" + six(u.calculate_d({{p[0], p[1], p[2]}})) + "\n";
      expected += "length\t" + fields(indices(p)) + "\t" + six(direction(p).length()) + "\n";
      for (const auto& q : triples) {
        // The addresses tell whether both loops stand on the same triple. Its angle with itself is
        // 0, but a quotient one rounding below 1 would make acos give some 8.5e-7 degrees.
        if (&p == &q) continue;
        const std::string pair = indices(p) + " " + indices(q);
        questions += "planes " + pair + "\nzones " + pair + "\nnormal " + pair + "\n";
        expected += "planes\t" + fields(pair) + "\t" + six(angle(plane(p), plane(q))) + "\n";
        expected += "zones\t" + fields(pair) + "\t" + six(angle(direction(p), direction(q))) + "\n";
        expected += "normal\t" + fields(pair) + "\t" + six(angle(plane(p), direction(q))) + "\n";
      }
    }
    const char* args[] = {"xtalcalc", "-c", x.cell, "--tsv"};
    std::istringstream in(questions);
    std::ostringstream out, err;
    EXPECT_EQ(xtalcalc::cli::run(4, args, in, out, err), 0) << x.cell << ": " << err.str();
    EXPECT_EQ(out.str(), expected) << x.cell;
  }
}

}  // namespace

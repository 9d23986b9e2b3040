// Whole runs of the list of reflections on the command line: --dmin,
// --centering, --laue and --wavelength, the rows, the diagnostics and the exit
// status, compared byte for byte. The numbers are closed forms: in the cubic
// cell a = 4, d = 4/sqrt(h² + k² + l²) and 2θ = 2 asin(λ sqrt(h² + k² + l²)/8),
// 22.2056 degrees for (1 0 0) with Cu Kα1 (as mpmath gives it).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"

namespace {

using namespace test;

// One run of the program and everything it must answer. The three expectations are whole texts and
// a number, not patterns, so a changed blank, digit or line end fails the case. An empty `out` or
// `err` is itself a claim: that stream must stay empty.
struct Case {
  // Printed only when an expectation fails. The failure is reported at a line inside check, the
  // same for each case, so this text is what tells one case from another.
  const char* why;
  // One element is one argument, without the program's own name: the blank in "cubic 4" stays
  // inside a single argument. The count shows in a diagnostic of BadInput, where 'd' after "-c",
  // "cubic 4", "--dmin", "2" is called argument 5.
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

// Runs the program once and compares all three results. The expectations are EXPECT and not
// ASSERT, so a wrong row does not hide a wrong diagnostic or status, and the loops that call this
// go on to their next case.
void check(const Case& t) {
  const Outcome run = run_xtalcalc("", t.args);
  EXPECT_EQ(run.out, t.out) << t.why;
  EXPECT_EQ(run.err, t.err) << t.why;
  EXPECT_EQ(run.status, t.status) << t.why;
}

// Three columns of 7, one of 13 and one of 14 characters, the widths of the aligned format in
// cubic_list. The Å takes two bytes, so these 48 characters are 49 bytes; padding counted in bytes
// would shift the column. The line end is left to the user of the constant, since a 2θ column may
// follow.
const std::string header = "      h      k      l          d/\xC3\x85  multiplicity";
// The sixth column's title, 13 characters wide like the d column: nine blanks, then 2θ/°. It is
// appended to `header` only where a wavelength or an energy gives a 2θ. With --radians the title
// is longer by two characters and has two blanks fewer, so the column keeps its width.
const std::string two_theta = "         2\xCE\xB8/\xC2\xB0";

TEST(ReflectionList, Rows) {
  // Rows go by d, largest first; where d is equal, the larger h comes first, then the larger k,
  // then l. That is why (3 0 0) stands before (2 2 1), both 1.33333. A lower Laue class splits a
  // set without losing members: the 24 of (2 1 0) in m-3m become two rows of 12 in m-3. A 2θ of
  // nan keeps its row and costs status 1.
  const Case cases[] = {
      {"the boundary: a = 4 to 2 lists (2 0 0), I leaves out (1 0 0) and (1 1 1), options with =",
       {"-c", "cubic 4", "--dmin=2", "--centering=i", "--tsv"},
       "1\t1\t0\t2.82843\t12\n2\t0\t0\t2\t6\n", "", 0},
      {"a wavelength and a least d below its reach: the list stops at λ/2 = 1.75",
       {"-c", "cubic 4", "--dmin", "1.5", "--wavelength", "3.5"},
       header + two_theta + "\n"
       "      1      0      0            4             6       51.889\n"
       "      1      1      0      2.82843            12      76.4452\n"
       "      1      1      1       2.3094             8      98.5364\n"
       "      2      0      0            2             6       122.09\n"
       "      2      1      0      1.78885            24      156.073\n", "", 0},
      {"a line's name in any case, D its half: rows to 0.77028", {"-c", "cubic 4", "--wavelength", "cUkA1", "--tsv"},
       "1\t0\t0\t4\t6\t22.2056\n1\t1\t0\t2.82843\t12\t31.6065\n1\t1\t1\t2.3094\t8\t38.9677\n2\t0\t0\t2\t6\t45.3049\n"
       "2\t1\t0\t1.78885\t24\t51.0112\n2\t1\t1\t1.63299\t24\t56.2892\n2\t2\t0\t1.41421\t12\t66.0043\n"
       "3\t0\t0\t1.33333\t6\t70.5793\n2\t2\t1\t1.33333\t24\t70.5793\n3\t1\t0\t1.26491\t24\t75.0287\n"
       "3\t1\t1\t1.20605\t24\t79.3873\n2\t2\t2\t1.1547\t8\t83.6845\n3\t2\t0\t1.1094\t24\t87.9463\n"
       "3\t2\t1\t1.06904\t48\t92.1967\n4\t0\t0\t1\t6\t100.758\n4\t1\t0\t0.970143\t24\t105.119\n"
       "3\t2\t2\t0.970143\t24\t105.119\n4\t1\t1\t0.942809\t24\t109.572\n3\t3\t0\t0.942809\t12\t109.572\n"
       "3\t3\t1\t0.917663\t24\t114.152\n4\t2\t0\t0.894427\t24\t118.903\n4\t2\t1\t0.872872\t48\t123.883\n"
       "3\t3\t2\t0.852803\t24\t129.173\n4\t2\t2\t0.816497\t24\t141.26\n5\t0\t0\t0.8\t6\t148.667\n"
       "4\t3\t0\t0.8\t24\t148.667\n5\t1\t0\t0.784465\t24\t158.175\n4\t3\t1\t0.784465\t48\t158.175\n", "", 0},
      {"2θ in radians: pi/3 for (1 0 0) and pi/2 for (1 1 0) at λ = 4",
       {"-c", "cubic 4", "--dmin", "2.8", "--wavelength", "4", "--radians"},
       header + "       2\xCE\xB8/rad\n"
       "      1      0      0            4             6       1.0472\n"
       "      1      1      0      2.82843            12       1.5708\n", "", 0},
      {"a hexagonal cell with R, a lowercase letter, the options shortened",
       {"-c", "hex 3 5", "--dm", "2", "--cen", "r", "--ts"}, "1\t0\t1\t2.30542\t6\n", "", 0},
      {"monoclinic C, (1 1 -1) and (1 1 1) two sets",
       {"-c", "mono 5 6 7 110", "--centering", "C", "--dmin", "2.8", "--tsv"},
       "0\t0\t1\t6.57785\t2\n1\t1\t0\t3.69922\t4\n1\t1\t-1\t3.6747\t4\n0\t0\t2\t3.28892\t2\n0\t2\t0\t3\t2\n"
       "1\t1\t1\t2.90715\t4\n1\t1\t-2\t2.87174\t4\n", "", 0},
      {"rhombohedral: -3m on its own axes", {"-c", "rhomb 5 80", "--dmin", "2.4", "--tsv"},
       "1\t0\t0\t4.86984\t6\n1\t1\t0\t3.73052\t6\n1\t1\t1\t3.35074\t2\n1\t0\t-1\t3.21394\t6\n1\t1\t-1\t2.68242\t6\n"
       "2\t0\t0\t2.43492\t6\n", "", 0},
      {"--laue m-3: (2 1 0) and (2 0 1) two sets of 12", {"-c", "cubic 4", "--dmin", "1.7", "--laue", "m-3", "--tsv"},
       "1\t0\t0\t4\t6\n1\t1\t0\t2.82843\t12\n1\t1\t1\t2.3094\t8\n2\t0\t0\t2\t6\n2\t1\t0\t1.78885\t12\n"
       "2\t0\t1\t1.78885\t12\n", "", 0},
      {"--laue 4/m, aligned: (1 0 0) a set of 4", {"-c", "tet 4 6", "--laue", "4/m", "--dmin", "2.5"},
       header + "\n"
       "      0      0      1            6             2\n"
       "      1      0      0            4             4\n"
       "      1      0      1       3.3282             8\n"
       "      0      0      2            3             2\n"
       "      1      1      0      2.82843             4\n"
       "      1      1      1      2.55841             8\n", "", 0},
      {"--laue -3 with R, shortened to --la=: (2 -1 3) and (1 1 3) apart",
       {"-c", "hex 5 17", "--centering", "R", "--la=-3", "--dmin", "2.2", "--tsv"},
       "0\t0\t3\t5.66667\t2\n1\t0\t1\t4.19615\t6\n0\t1\t2\t3.85833\t6\n1\t0\t4\t3.03314\t6\n0\t0\t6\t2.83333\t2\n"
       "0\t1\t5\t2.67416\t6\n1\t1\t0\t2.5\t6\n2\t-1\t3\t2.28729\t6\n1\t1\t3\t2.28729\t6\n", "", 0},
      {"--laue -3 on rhombohedral axes: (2 1 0) and (2 0 1), (2 0 -1) and (2 -1 0) apart",
       {"-c", "rhomb 5 80", "--dmin", "2", "--laue", "-3", "--tsv"},
       "1\t0\t0\t4.86984\t6\n1\t1\t0\t3.73052\t6\n1\t1\t1\t3.35074\t2\n1\t0\t-1\t3.21394\t6\n"
       "1\t1\t-1\t2.68242\t6\n2\t0\t0\t2.43492\t6\n2\t1\t0\t2.31945\t6\n2\t0\t1\t2.31945\t6\n"
       "2\t1\t1\t2.29047\t6\n2\t0\t-1\t2.05939\t6\n2\t-1\t0\t2.05939\t6\n", "", 0},
      {"the holohedry by name: the list without --laue", {"-c", "cubic 4", "--dmin", "2", "--laue", "m-3m", "--tsv"},
       "1\t0\t0\t4\t6\n1\t1\t0\t2.82843\t12\n1\t1\t1\t2.3094\t8\n2\t0\t0\t2\t6\n", "", 0},
      // The boundary as written, exponents of either sign: d(1 1 0) = a/sqrt(2)
      // is, by mpmath, 4.99999871882 (listed, written 5) or 4.99997326297
      // (not, written 4.99997) times a power of ten, 2.6e-7 and 5.3e-6 below D;
      // powers of ten out to 10^22 read back exactly, and beyond as D is read.
      {"d(1 1 0) 2.6e-7 below D = 5e-6, written 5e-06: listed", {"-c", "cubic 7.071066e-6", "--dmin", "5e-6", "--tsv"},
       "1\t0\t0\t7.07107e-06\t6\n1\t1\t0\t5e-06\t12\n", "", 0},
      {"5.3e-6 below, written 4.99997e-06: not listed", {"-c", "cubic 7.07103e-6", "--dmin", "5e-6", "--tsv"},
       "1\t0\t0\t7.07103e-06\t6\n", "", 0},
      {"d(1 0 0) at D = 5e-6", {"-c", "cubic 5e-6", "--dmin", "5e-6", "--tsv"}, "1\t0\t0\t5e-06\t6\n", "", 0},
      {"2.6e-7 below D = 5e+6, written 5e+06: listed", {"-c", "cubic 7.071066e6", "--dmin", "5e6", "--tsv"},
       "1\t0\t0\t7.07107e+06\t6\n1\t1\t0\t5e+06\t12\n", "", 0},
      {"5.3e-6 below, written 4.99997e+06: not listed", {"-c", "cubic 7.07103e6", "--dmin", "5e6", "--tsv"},
       "1\t0\t0\t7.07103e+06\t6\n", "", 0},
      {"d(1 0 0) at D = 5e+6", {"-c", "cubic 5e6", "--dmin", "5e6", "--tsv"}, "1\t0\t0\t5e+06\t6\n", "", 0},
      {"written 5e-22: listed", {"-c", "cubic 7.071066e-22", "--dmin", "5e-22", "--tsv"},
       "1\t0\t0\t7.07107e-22\t6\n1\t1\t0\t5e-22\t12\n", "", 0},
      {"written 5e+22: listed", {"-c", "cubic 7.071066e22", "--dmin", "5e22", "--tsv"},
       "1\t0\t0\t7.07107e+22\t6\n1\t1\t0\t5e+22\t12\n", "", 0},
      {"written 5e-23: listed", {"-c", "cubic 7.071066e-23", "--dmin", "5e-23", "--tsv"},
       "1\t0\t0\t7.07107e-23\t6\n1\t1\t0\t5e-23\t12\n", "", 0},
      {"written 5e+23: listed", {"-c", "cubic 7.071066e23", "--dmin", "5e23", "--tsv"},
       "1\t0\t0\t7.07107e+23\t6\n1\t1\t0\t5e+23\t12\n", "", 0},
      {"written 5e+24, where 5 times 10^24 formed by products is an ulp below D: listed",
       {"-c", "cubic 7.071066e24", "--dmin", "5e24", "--tsv"}, "1\t0\t0\t7.07107e+24\t6\n1\t1\t0\t5e+24\t12\n", "",
       0},
      {"written 5e-54, where 5 over 10^54 formed so is below D: listed",
       {"-c", "cubic 7.071066e-54", "--dmin", "5e-54", "--tsv"}, "1\t0\t0\t7.07107e-54\t6\n1\t1\t0\t5e-54\t12\n", "",
       0},
      {"written 4.99997e-23: not listed", {"-c", "cubic 7.07103e-23", "--dmin", "5e-23", "--tsv"},
       "1\t0\t0\t7.07103e-23\t6\n", "", 0},
      {"written 4.99997e+23: not listed", {"-c", "cubic 7.07103e23", "--dmin", "5e23", "--tsv"},
       "1\t0\t0\t7.07103e+23\t6\n", "", 0},
      {"2θ at 180 degrees of a d known to some ulps: nan, counted on standard error, status 1",
       {"-c", "cubic 4.1", "--dmin", "1", "--wavelength", "8.2"},
       header + two_theta + "\n      1      0      0          4.1             6          nan\n",
       "xtalcalc: 2theta is nan in 1 row: so near 180 degrees, or for a d of so few digits, it has no six digits\n", 1},
      {"2θ at 180 degrees of an exact d (a = 4, λ = 8 = 2d): exactly 180",
       {"-c", "cubic 4", "--dmin", "1", "--wavelength", "8"},
       header + two_theta + "\n      1      0      0            4             6          180\n", "", 0},
      {"a cell far below D, a NaN in the bounds of the loops: nothing listed, status 1 as for every list without "
       "rows, and the largest d found some 1100 halvings of D down",
       {"-c", "cubic 1e-300", "--dmin", "1e30", "--tsv"}, "",
       "xtalcalc: no reflection has d of at least 1e+30 Angstrom: the largest d of this cell is 1e-300 Angstrom\n", 1},
      {"a cell too thin for six digits of d: nothing listed, status 1",
       {"-c", "tric 5.1 6.2 7.3 60 70 129.9999899", "--dmin", "0.5"}, "",
       "xtalcalc: the cell is too thin for six digits of d\n", 1},
  };
  for (const Case& t : cases) check(t);
}

// The list of the cubic cell a = 1, P, in m-3m, to h² + k² + l² = n_most:
// a row for each set h >= k >= l >= 0 with its d = 1/sqrt(h² + k² + l²) and
// the number of its members (orders and signs), by d, largest first, then by
// h, k, l. As mpmath shows, no such d for n up to 2600 lies within 1.6e-10 of
// halfway between two six-digit numbers, so a d within some ulps is written
// alike.
std::string cubic_list(int n_most, bool tsv) {
  // One row before it is written. `n` is h² + k² + l² and stands for d in the sorting: d =
  // 1/sqrt(n) falls as n grows, and equal integers tie exactly, where two rounded values of d
  // might not. `members` becomes the multiplicity column.
  struct Set {
    int n, h, k, l, members;
  };
  // Collected whole before anything is written, because the loops go by h and not by d: (2 2 2)
  // with n = 12 is found before (3 0 0) with n = 9.
  std::vector<Set> sets;
  // With k at most h and l at most k, each set is visited once, at the member with its indices in
  // falling order and no minus sign. That is enough in m-3m, where every order and every choice of
  // signs of the three indices belongs to the same set: (2 1 0) stands for all 24 of its members.
  for (int h = 0; h * h <= n_most; ++h)
    for (int k = 0; k <= h; ++k)
      for (int l = 0; l <= k; ++l) {
        // Only h is bounded by the loops, so n can pass n_most here, up to 3h² where all three
        // indices are equal.
        const int n = h * h + k * k + l * l;
        // The sum 0 is the triple (0 0 0), which is no plane and would divide by zero where d is
        // formed. Sums beyond n_most belong to a d below the least one asked for.
        if (n == 0 || n > n_most) continue;
        // A set, so that members reached twice count once. For (1 0 0) there are 3 orders times 8
        // choices of signs, 24 insertions, but changing the sign of a 0 changes nothing, and 6
        // different members remain.
        std::set<std::array<int, 3>> members;
        // Has to start in rising order, l <= k <= h: next_permutation goes upward from where it
        // stands and returns false after the last order, so another start would leave orders out.
        // The body runs once before the first step, so the starting order counts too. Each of the
        // three low bits of `signs` turns one index negative.
        std::array<int, 3> order = {l, k, h};
        do
          for (int signs = 0; signs < 8; ++signs)
            members.insert({signs & 1 ? -order[0] : order[0], signs & 2 ? -order[1] : order[1],
                            signs & 4 ? -order[2] : order[2]});
        while (std::next_permutation(order.begin(), order.end()));
        // The size is converted by hand because a braced initializer does not accept the narrowing
        // from an unsigned size to int.
        sets.push_back({n, h, k, l, int(members.size())});
      }
  // The indices are negated so that one "less than" puts n in rising and the indices in falling
  // order: for n = 9, (9, -3, 0, 0) is less than (9, -2, -2, -1), and (3 0 0) comes first. No two
  // sets share all three indices, so no tie is left to the sorting algorithm.
  std::sort(sets.begin(), sets.end(), [](const Set& x, const Set& y) {
    return std::make_tuple(x.n, -x.h, -x.k, -x.l) < std::make_tuple(y.n, -y.h, -y.k, -y.l);
  });
  // Only the aligned list begins with a header, as the program writes it without --header;
  // tab-separated rows start at once.
  std::string text = tsv ? "" : header + "\n";
  // Ample for either format: an aligned row is 7 + 7 + 7 + 13 + 14 characters and its line end, 49
  // bytes, and the indices stay at two digits for the sums asked for below.
  char row[128];
  for (const Set& s : sets) {
    // The 1.0 makes this a division of doubles; 1 / s.n in integers would be 0 for every n above
    // 1.
    const double d = std::sqrt(1.0 / s.n);
    // Both formats take the same five values in the same order, so one call serves them. Six
    // significant digits without trailing zeros is the program's own form of d: 0.5 for n = 4,
    // 0.57735 for n = 3.
    std::snprintf(row, sizeof row, tsv ? "%d\t%d\t%d\t%.6g\t%d\n" : "%7d%7d%7d%13.6g%14d\n", s.h, s.k, s.l, d,
                  s.members);
    text += row;
  }
  return text;
}

// The list goes out through a buffer of 64 KiB, handed on before a row that
// might not fit: lists that end within a row of its size on either side,
// and one of several buffers, every byte of them. (The d between n_most and
// the next sum of three squares, 988 being none, is far from D.)
// The beam as an energy, λ = hc/E with hc = 12.398419843320026 keV Angstrom
// (CODATA 2018). The values are mpmath's, 40 digits, of hc/E and of
// 2θ = 2 asin(λ sqrt(h² + k² + l²)/8) in the cubic cell a = 4: 8.04778 keV is
// λ = 1.54060123951, 2θ(1 0 0) = 22.20621117 and 2θ(1 1 0) = 31.60740144
// degrees; 17.4793 keV is λ = 0.70932015832, 2θ(1 0 0) = 0.177563211674 rad;
// hc itself is λ = 1, 2θ(1 0 0) = 14.3615115629; 1.5 keV is λ = 8.26561322888,
// λ/2 = 4.13280661444; 0.1 keV is λ = 123.984198433.
TEST(ReflectionList, Energy) {
  // The beginning that the three out-of-reach diagnostics share. After it comes the beam as it was
  // given: an energy is named in keV together with its wavelength, a wavelength alone only in
  // Angstrom.
  const std::string out_of_reach = "xtalcalc: no reflection lies within reach of ";
  // An energy behaves as the wavelength it converts to. At 1.5 keV λ is 8.26561, so a row needs d
  // of at least 4.13281, more than the 4 of the cell: no row, status 1. For 1e-308 keV the
  // quotient would be about 1.24e309, past the largest double, so the number is refused as input
  // with status 2, like 0. The last three cases hold the conflicts: both kinds of beam, a missing
  // value, and the same option once short and once long.
  const Case cases[] = {
      {"--energy E in keV", {"-c", "cubic 4", "--energy", "8.04778", "--dmin", "2.8", "--tsv"},
       "1\t0\t0\t4\t6\t22.2062\n1\t1\t0\t2.82843\t12\t31.6074\n", "", 0},
      {"-e, in radians", {"-c", "cubic 4", "-e", "17.4793", "--dmin", "4", "--tsv", "--radians"},
       "1\t0\t0\t4\t6\t0.177563\n", "", 0},
      {"-eE, --energy=E: hc keV is 1 Angstrom", {"-c", "cubic 4", "-e12.398419843320026", "--dmin", "4", "--tsv"},
       "1\t0\t0\t4\t6\t14.3615\n", "", 0},
      {"an energy too low for the cell: its wavelength and half of it told", {"-c", "cubic 4", "--energy=1.5"}, "",
       out_of_reach + "1.5 keV, the wavelength 8.26561 Angstrom, which needs d of at least 4.13281 Angstrom: the "
       "largest d of this cell is 4 Angstrom\n", 1},
      {"0.1 keV", {"-c", "cubic 4", "--en", "0.1"}, "",
       out_of_reach + "0.1 keV, the wavelength 123.984 Angstrom, which needs d of at least 61.9921 Angstrom: the "
       "largest d of this cell is 4 Angstrom\n", 1},
      {"--wavelength 8.04 is Angstrom, not keV", {"-c", "cubic 4", "--wavelength", "8.04"}, "",
       out_of_reach + "the wavelength 8.04 Angstrom, which needs d of at least 4.02 Angstrom: the largest d of this "
       "cell is 4 Angstrom\n", 1},
      {"an energy of zero", {"-c", "cubic 4", "--energy", "0"}, "",
       "xtalcalc: the energy '0' is not a positive number of keV\n", 2},
      {"an energy whose wavelength is beyond the doubles", {"-c", "cubic 4", "--energy", "1e-308"}, "",
       "xtalcalc: the energy '1e-308' is not a positive number of keV\n", 2},
      {"an energy with a decimal comma", {"-c", "cubic 4", "-e", "8,04"}, "",
       "xtalcalc: the energy '8,04' is not a positive number of keV (a decimal comma? type 8.04)\n", 2},
      {"an energy and a wavelength", {"-c", "cubic 4", "-e", "8", "--wavelength", "CuKa1"}, "",
       "xtalcalc: give the wavelength or the energy, not both: --wavelength or --energy\n", 2},
      {"-e without its value", {"-c", "cubic 4", "-e"}, "",
       "xtalcalc: the option '-e' needs a value, as in --energy 8.04\n", 2},
      {"the energy twice", {"-c", "cubic 4", "-e", "8", "--energy", "9"}, "",
       "xtalcalc: the option --energy is given twice: give it once\n", 2},
  };
  for (const Case& t : cases) check(t);
}

// A list that reaches no reflection: one line that says so, with the
// largest d of the cell's list (its centering and class), and status 1, as
// grep selects no line. D decides where it is at least λ/2, λ where it is not.
TEST(ReflectionList, NothingReached) {
  // Used where --dmin decides the limit; the cases that a wavelength decides spell out their own
  // beginning, since that diagnostic names λ and the d it needs.
  const std::string nothing = "xtalcalc: no reflection has d of at least ";
  // The limit is the larger of D and λ/2, and the diagnostic names the one that set it. With λ = 9
  // the half is 4.5: D = 3 and D = 4.5 both leave λ named, D = 5 names D. The largest d told is
  // that of the list asked for, not of the bare cell: F drops (1 0 0) and (1 1 0), which leaves
  // 4/sqrt(3) = 2.3094. For λ = 7.9999997 the half, 3.99999985, is just above d = 3.9999998, so
  // nothing is reached although six digits show both as 4.
  const Case cases[] = {
      {"D equal to the largest d lists it", {"-c", "cubic 4", "--dmin", "4", "--tsv"}, "1\t0\t0\t4\t6\n", "", 0},
      {"D just above it", {"-c", "cubic 4", "--dmin", "4.0001", "--tsv"}, "",
       nothing + "4.0001 Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"D far above it, aligned: no header either", {"-c", "cubic 4", "--dmin", "100"}, "",
       nothing + "100 Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"F leaves (1 1 1) the largest", {"-c", "cubic 4", "--dmin", "3", "--centering", "F"}, "",
       nothing + "3 Angstrom: the largest d of this cell is 2.3094 Angstrom\n", 1},
      {"a wavelength that reaches (1 0 0) at 180 degrees", {"-c", "cubic 4", "--wavelength", "8", "--tsv"},
       "1\t0\t0\t4\t6\t180\n", "", 0},
      {"one just beyond", {"-c", "cubic 4", "--wavelength", "8.0002"}, "",
       "xtalcalc: no reflection lies within reach of the wavelength 8.0002 Angstrom, which needs d of at least "
       "4.0001 Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"far beyond", {"-c", "cubic 4", "--wavelength", "100"}, "",
       "xtalcalc: no reflection lies within reach of the wavelength 100 Angstrom, which needs d of at least 50 "
       "Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"D below λ/2: λ decides", {"-c", "cubic 4", "--dmin", "3", "--wavelength", "9"}, "",
       "xtalcalc: no reflection lies within reach of the wavelength 9 Angstrom, which needs d of at least 4.5 "
       "Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"D equal to λ/2: λ decides", {"-c", "cubic 4", "--dmin", "4.5", "--wavelength", "9"}, "",
       "xtalcalc: no reflection lies within reach of the wavelength 9 Angstrom, which needs d of at least 4.5 "
       "Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"D above λ/2: D decides", {"-c", "cubic 4", "--dmin", "5", "--wavelength", "9"}, "",
       nothing + "5 Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      // d(2 0 0) = 1.9999999 is written 2, and reaches D = λ/2 = 2 as written: 2θ of 60.000003, 90.000006 and
      // 120.00001 degrees for the others, as mpmath gives them.
      {"a d below λ/2 that is written as λ/2: out of reach, left out", {"-c", "cubic 3.9999998", "--wavelength", "4",
       "--tsv"}, "1\t0\t0\t4\t6\t60\n1\t1\t0\t2.82843\t12\t90\n1\t1\t1\t2.3094\t8\t120\n", "", 0},
      {"the only row such a d: nothing within reach", {"-c", "cubic 3.9999998", "--wavelength", "7.9999997"}, "",
       "xtalcalc: no reflection lies within reach of the wavelength 8 Angstrom, which needs d of at least 4 "
       "Angstrom: the largest d of this cell is 4 Angstrom\n", 1},
      {"the largest d of the space group's list: its screws leave out (1 0 0) and (0 0 1), 4 and 3",
       {"-c", "tetr 4 3", "--dmin", "5", "-g", "P 42/m n m"}, "",
       nothing + "5 Angstrom: the largest d of this cell is 2.82843 Angstrom\n", 1},
  };
  // Status 1 in these cases means a valid question with an empty list; malformed input is status 2
  // in the other tests. Scripts can tell the two apart, so a change must keep them distinct.
  for (const Case& t : cases) check(t);
}

// The rows within a 2θ range: the cubic cell a = 4 with Cu Kα1, whose 2θ are
// those of the header (22.2056, 31.6065, 38.9677, 45.3049, 51.0112 ...).
TEST(ReflectionList, TwoThetaRange) {
  // The arguments common to the cases with Cu Kα1. Cases that need another cell or wavelength, or
  // none, write theirs out in full, because these options may be given only once.
  const std::vector<std::string> cu = {"-c", "cubic 4", "--wavelength", "CuKa1", "--tsv"};
  // Returns the common arguments with more after them. It works on a copy, so `cu` stays as it is
  // and no case sees the options of the case before it.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = cu;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The diagnostic goes on with the range, the wavelength and, where --dmin was given too, the
  // least d, so that each limit that emptied the list is told.
  const std::string none = "xtalcalc: no reflection has 2theta from ";
  // The end of the diagnostic for a range that cannot be used; the text before it quotes the range
  // as typed. One sentence serves a missing number, a wrong order, a value outside 0 to 180 and a
  // number that is not decimal.
  const std::string bad = " is not MIN,MAX in degrees, 0 <= MIN <= MAX <= 180, as in --two-theta 20,80\n";
  // The ends are compared with 2θ as it is written, to six digits: 31.6065 as MIN takes in the row
  // written 31.6065, and 31.6066 leaves it out. --dmin still applies inside the range: (1 1 1) at
  // 38.9677 degrees lies within 30 to 60, but its d of 2.3094 is below 2.5. In the cell 4, 4, 3
  // d(1 0 1) is 12/5 = 2.4, and with λ = 4.8 the sine of θ is 1: such a row, written nan, passes
  // only a range that ends at 180.
  const Case cases[] = {
      {"both ends as written are within", with({"--two-theta", "31.6065,45.3049"}),
       "1\t1\t0\t2.82843\t12\t31.6065\n1\t1\t1\t2.3094\t8\t38.9677\n2\t0\t0\t2\t6\t45.3049\n", "", 0},
      {"a last digit inside each end leaves both out", with({"--two-theta", "31.6066,45.3048"}),
       "1\t1\t1\t2.3094\t8\t38.9677\n", "", 0},
      {"the whole range is the list", with({"--two-theta", "0,180", "--dmin", "2"}),
       "1\t0\t0\t4\t6\t22.2056\n1\t1\t0\t2.82843\t12\t31.6065\n1\t1\t1\t2.3094\t8\t38.9677\n"
       "2\t0\t0\t2\t6\t45.3049\n", "", 0},
      {"--dmin ends it below MAX", with({"--two-theta", "30,60", "--dmin", "2.5"}),
       "1\t1\t0\t2.82843\t12\t31.6065\n", "", 0},
      {"MIN = MAX at a row", with({"--two-theta", "22.2056,22.2056"}), "1\t0\t0\t4\t6\t22.2056\n", "", 0},
      {"between two rows", with({"--two-theta", "46,50"}), "",
       none + "46 to 50 degrees with the wavelength 1.54056 Angstrom\n", 1},
      {"0,0: no list at all", with({"--two-theta", "0,0"}), "",
       none + "0 to 0 degrees with the wavelength 1.54056 Angstrom\n", 1},
      {"with --dmin, named", with({"--two-theta", "40,60", "--dmin", "3"}), "",
       none + "40 to 60 degrees with the wavelength 1.54056 Angstrom and d of at least 3 Angstrom\n", 1},
      // d(1 0 1) = 2.4 to some ulps: 2θ at λ = 4.8 has no six digits (nan), and
      // may be 180.
      {"a row without six digits of 2θ is within a range to 180",
       {"-c", "tetr 4 3", "--wavelength", "4.8", "--tsv", "--two-theta", "170,180"}, "1\t0\t1\t2.4\t8\tnan\n",
       "xtalcalc: 2theta is nan in 1 row: so near 180 degrees, or for a d of so few digits, it has no six digits\n", 1},
      {"and not within one short of it", {"-c", "tetr 4 3", "--wavelength", "4.8", "--two-theta", "170,179.99"}, "",
       none + "170 to 179.99 degrees with the wavelength 4.8 Angstrom\n", 1},
      {"no wavelength", {"-c", "cubic 4", "--two-theta", "20,80"}, "",
       "xtalcalc: --two-theta is a range of 2theta: give --wavelength or --energy with it\n", 2},
      {"one number", with({"--two-theta", "20"}), "", "xtalcalc: the 2theta range '20'" + bad, 2},
      {"no MAX", with({"--two-theta", "20,"}), "", "xtalcalc: the 2theta range '20,'" + bad, 2},
      {"MIN above MAX", with({"--two-theta", "80,20"}), "", "xtalcalc: the 2theta range '80,20'" + bad, 2},
      {"below 0", with({"--two-theta", "-1,20"}), "", "xtalcalc: the 2theta range '-1,20'" + bad, 2},
      {"beyond 180", with({"--two-theta", "20,180.5"}), "", "xtalcalc: the 2theta range '20,180.5'" + bad, 2},
      {"hexadecimal", with({"--two-theta", "0x10,20"}), "", "xtalcalc: the 2theta range '0x10,20'" + bad, 2},
  };
  for (const Case& t : cases) check(t);
}

// Lists of space groups, whole, each as cctbx's miller.build_set gives it
// (anomalous_flag=False, d_min = D; its d to six digits, its indices mapped to
// the representative xtalcalc lists, sorted as xtalcalc sorts), computed
// outside the tests; tests/space_group_oracle.py compares many more.
TEST(ReflectionList, SpaceGroups) {
  // Silicon, F d -3 m: the diamond glide leaves out 2 0 0 and 4 2 0, which
  // the F lattice lists; 2 2 2, which only the atoms' site 8a leaves out, stays.
  const std::string silicon = "1\t1\t1\t3.13552\t8\n2\t2\t0\t1.92011\t12\n3\t1\t1\t1.63747\t24\n2\t2\t2\t1.56776\t8\n"
                              "4\t0\t0\t1.35772\t6\n3\t3\t1\t1.24593\t24\n";
  // Silicon's cell with the least d of the list above; each case that must give that list adds
  // only its way of naming the group.
  const std::vector<std::string> si = {"-c", "cubic 5.43088", "--dmin", "1.2", "--tsv"};
  // Takes the base arguments by value and returns the extended copy, so the three cells' vectors
  // can be reused from case to case.
  const auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
  };
  // P 1 21/c 1 in a monoclinic cell.
  const std::string p21c = "1\t0\t0\t4.95909\t2\n0\t1\t1\t4.82054\t4\n1\t1\t0\t3.89669\t4\n1\t1\t-1\t3.74972\t4\n"
                           "0\t0\t2\t3.74362\t2\n1\t0\t-2\t3.39291\t2\n1\t1\t1\t3.22294\t4\n0\t1\t2\t3.2183\t4\n"
                           "0\t2\t0\t3.15\t2\n";
  // In this cell the screw axis and the glide show as gaps: (0 1 0) with d = 6.3 and (0 0 1) with
  // d = 7.487 lie above the least d of 3 and are absent, while (0 2 0) at 3.15 and (0 0 2) at
  // 3.74362 are listed.
  const std::vector<std::string> mono = {"-c", "mono 5.1 6.3 7.7 103.5", "--dmin", "3", "--tsv"};
  // Albite, C -1: a centred triclinic cell.
  const std::string albite =
      "0\t0\t1\t6.38858\t2\n0\t2\t0\t6.37517\t2\n1\t1\t0\t6.34541\t2\n1\t-1\t0\t6.29807\t2\n1\t1\t-1\t5.9106\t2\n"
      "-1\t1\t1\t5.58854\t2\n0\t2\t-1\t4.65815\t2\n0\t2\t1\t4.38\t2\n2\t0\t-1\t4.02965\t2\n1\t-1\t1\t3.8517\t2\n"
      "1\t1\t1\t3.77829\t2\n1\t3\t0\t3.68429\t2\n1\t3\t-1\t3.66521\t2\n1\t-3\t0\t3.65649\t2\n2\t0\t0\t3.63965\t2\n"
      "1\t1\t-2\t3.50466\t2\n";
  // With the class -1 a set is a reflection and its opposite, hence the 2 in each row of albite's
  // list. The lattice C keeps those with h + k even, as (1 1 0) and (2 0 -1), and leaves out the
  // others, as (1 0 0).
  const std::vector<std::string> tric = {"-c", "tric 8.142 12.785 7.159 94.19 116.61 87.68", "--dmin", "3.5", "--tsv"};
  // Calcite, R -3 c, on either axes: the same planes, (0 1 2) on hexagonal
  // axes (1 1 0) on rhombohedral ones; the c glide leaves out (0 0 3).
  const std::string calcite_h =
      "0\t1\t2\t3.85478\t6\n1\t0\t4\t3.03555\t6\n0\t0\t6\t2.8435\t2\n1\t1\t0\t2.4948\t6\n1\t1\t3\t2.28463\t12\n";
  // Row for row the planes of calcite_h: indices (h k l) on rhombohedral axes are (h - k, k - l, h
  // + k + l) on hexagonal ones, so (2 1 0) is (1 1 3) and (2 2 2) is (0 0 6). The d differ from
  // the fourth digit on, 3.85496 against 3.85478, because the two cells are typed as separately
  // rounded numbers; the lists cannot share one text.
  const std::string calcite_r =
      "1\t1\t0\t3.85496\t6\n2\t1\t1\t3.03569\t6\n2\t2\t2\t2.84363\t2\n1\t0\t-1\t2.49492\t6\n2\t1\t0\t2.28474\t12\n";
  // Several spellings share one expected list, so a symbol read as another group, or a setting
  // that changes the rows, shows at once. For R -3 c without a suffix the cell decides the axes,
  // and the two cases must reach different lists. In the last case c is the unique axis of a cell
  // typed as triclinic: the angles 90 90 103.5 give it the metric, and sets grow to 4 members
  // because the sign of l alone makes no difference.
  const Case cases[] = {
      {"silicon by its number", with(si, {"--space-group", "227"}), silicon, "", 0},
      {"by its short symbol, -g", with(si, {"-g", "Fd-3m"}), silicon, "", 0},
      {"joined to -g, origin choice 1", with(si, {"-gF d -3 m:1"}), silicon, "", 0},
      {"with = and origin choice 2", with(si, {"--space-group=F d -3 m:2"}), silicon, "", 0},
      {"by its Hall symbol, the option shortened", with(si, {"--sp", "Hall: -F 4vw 2vw 3"}), silicon, "", 0},
      {"with the centering and Laue class that agree", with(si, {"-g", "227", "--centering", "f", "--laue", "m-3m"}),
       silicon, "", 0},
      {"P 21/c by its number", with(mono, {"-g", "14"}), p21c, "", 0},
      {"short", with(mono, {"-g", "P 21/c"}), p21c, "", 0},
      {"full, without blanks", with(mono, {"-g", "P121/c1"}), p21c, "", 0},
      {"full, in another case", with(mono, {"-g", "p 1 21/C 1"}), p21c, "", 0},
      {"albite by its symbol", with(tric, {"-g", "C -1"}), albite, "", 0},
      {"albite by its Hall symbol, with its centering", with(tric, {"-g", "Hall: -C 1", "--centering", "C"}), albite,
       "", 0},
      {"calcite on hexagonal axes", {"-c", "hex 4.9896 17.061", "--dmin", "2.2", "--tsv", "-g", "R -3 c:H"}, calcite_h,
       "", 0},
      {"without a suffix, the hexagonal cell's", {"-c", "hex 4.9896 17.061", "--dmin", "2.2", "--tsv", "-g", "R-3c"},
       calcite_h, "", 0},
      {"on rhombohedral axes", {"-c", "rhomb 6.3753 46.076", "--dmin", "2.2", "--tsv", "-g", "R -3 c:R"}, calcite_r,
       "", 0},
      {"without a suffix, the rhombohedral cell's", {"-c", "rhomb 6.3753 46.076", "--dmin", "2.2", "--tsv", "-g", "R -3 c"},
       calcite_r, "", 0},
      {"rutile, P 42/m n m: no (1 0 0), (0 0 1), (0 1 2)",
       {"-c", "tetr 4.5937 2.9587", "--dmin", "1.3", "--tsv", "-g", "P 42/m n m"},
       "1\t1\t0\t3.24824\t4\n1\t0\t1\t2.48741\t8\n2\t0\t0\t2.29685\t4\n1\t1\t1\t2.18733\t8\n2\t1\t0\t2.05437\t8\n"
       "2\t1\t1\t1.68747\t16\n2\t2\t0\t1.62412\t4\n0\t0\t2\t1.47935\t2\n3\t1\t0\t1.45266\t8\n2\t2\t1\t1.42372\t8\n"
       "3\t0\t1\t1.35991\t8\n1\t1\t2\t1.3463\t8\n3\t1\t1\t1.30397\t16\n", "", 0},
      {"forsterite, P b n m: no (0 1 0), (1 0 0), (0 0 1), (0 1 1)",
       {"-c", "ortho 4.7535 10.1943 5.9807", "--dmin", "2.5", "--tsv", "-g", "P b n m"},
       "0\t2\t0\t5.09715\t2\n1\t1\t0\t4.30816\t4\n0\t2\t1\t3.87938\t4\n1\t0\t1\t3.72127\t4\n1\t1\t1\t3.49565\t8\n"
       "1\t2\t0\t3.47638\t4\n1\t2\t1\t3.00552\t8\n0\t0\t2\t2.99035\t2\n1\t3\t0\t2.76439\t4\n0\t2\t2\t2.57925\t4\n"
       "0\t4\t0\t2.54858\t2\n1\t3\t1\t2.50931\t8\n", "", 0},
      {"c unique in a triclinic cell with its metric: every sign and order",
       {"-c", "tric 5.1 6.3 7.7 90 90 103.5", "--dmin", "3", "--tsv", "-g", "P 1 1 21/a"},
       "0\t1\t0\t6.12593\t2\n0\t1\t1\t4.79388\t4\n1\t0\t1\t4.16924\t4\n0\t0\t2\t3.85\t2\n1\t-1\t1\t3.81225\t4\n"
       "0\t1\t2\t3.25969\t4\n1\t1\t1\t3.16949\t4\n0\t2\t0\t3.06297\t2\n1\t0\t2\t3.04111\t4\n", "", 0},
  };
  for (const Case& t : cases) check(t);
}

// The cell must fit the group: a cell of a named system takes the settings
// of its system that it can express, a triclinic cell each group whose
// metric it has to the precision it was typed in (half a unit in the last
// digit, or the standard uncertainty where larger: for a 4-fold axis |b - a|
// at most the sum of the two); everything else is refused, naming what fits.
// A centering or Laue class beside a group must agree with it.
TEST(ReflectionList, SpaceGroupRefusals) {
  // What a triclinic cell accepted as tetragonal must list: D = 5 leaves these two rows, since the
  // next, (1 0 1), has d of about 4.12. That (1 0 0) counts 4 members shows that the group's class
  // was used, where the class -1 would give sets of 2.
  const std::string four = "0\t0\t1\t7\t2\n1\t0\t0\t5.1\t4\n";  // P 4/m m m: (1 0 0) of a, its set of 4
  // The full diagnostic for the cells refused by the metric check. It names the group by symbol
  // and number and the kind of cell that would do, without telling which length or angle was off.
  const std::string not_metric =
      "xtalcalc: the triclinic cell does not have the metric of the space group P 4/m m m (123) to the precision it "
      "was given in; the group takes a tetragonal cell\n";
  // Builds a run in which only the text of the cell varies. It takes text and not numbers because
  // the precision comes from how the digits are typed: 5.1 and 5.10 are the same number but allow
  // different deviations.
  const auto tetragonal = [](const char* cell) {
    return std::vector<std::string>{"-c", cell, "--dmin", "5", "--tsv", "-g", "P 4/m m m"};
  };
  // Follows the symbol quoted as typed. A number out of range, an unknown symbol and an unknown
  // Hall symbol all end in this one sentence.
  const std::string names_none =
      "names no space group: give its number, 1 to 230, its Hermann-Mauguin symbol, as P 21/c, P121/c1, Fd-3m or "
      "R -3 c:H, or Hall: and its Hall symbol\n";
  // The first cases walk around the tolerance. 5.1 and 5.2 allow 0.05 each, together the 0.1
  // between them; 5.10 and 5.20 allow 0.01 and fail. With 5.10(16) the sum is 0.16 + 0.05 = 0.21,
  // enough for a difference of 0.2, while 5.10(14) gives 0.19. The accepted 0.1 is an exact tie
  // only in decimals: in doubles 5.2 - 5.1 comes out slightly above 0.1, so a bare comparison
  // would refuse it.
  const Case cases[] = {
      {"b - a = 0.1, the precisions of 5.1 and 5.2 summed", tetragonal("tric 5.1 5.2 7 90 90 90"), four, "", 0},
      {"b - a = 0.1, past those of 5.10 and 5.20", tetragonal("tric 5.10 5.20 7 90 90 90"), "", not_metric, 2},
      {"a - b = 0.1, the other side", tetragonal("tric 5.1 5.0 7 90 90 90"), four, "", 0},
      {"a - b past", tetragonal("tric 5.10 5.00 7 90 90 90"), "", not_metric, 2},
      {"b - a = 0.2 within the uncertainty 0.16 of a and half the last digit of b",
       tetragonal("tric 5.10(16) 5.3 7 90 90 90"), four, "", 0},
      {"past the uncertainty 0.14", tetragonal("tric 5.10(14) 5.3 7 90 90 90"), "", not_metric, 2},
      {"the last digit after an exponent: 0.51e1 is 5.1 to 0.05", tetragonal("tric 0.51e1 5.2 7 90 90 90"), four, "",
       0},
      {"gamma 90.4 is 0.4 degrees from 90, past its 0.05", tetragonal("tric 5.1 5.1 7 90 90 90.4"), "", not_metric, 2},
      {"an unknown symbol", {"-c", "cubic 4", "--dmin", "1", "-g", "P 21/q"}, "", "xtalcalc: the symbol 'P 21/q' " + names_none,
       2},
      {"no group 0", {"-c", "cubic 4", "--dmin", "1", "-g", "0"}, "", "xtalcalc: the symbol '0' " + names_none, 2},
      {"nor 231", {"-c", "cubic 4", "--dmin", "1", "-g", "231"}, "", "xtalcalc: the symbol '231' " + names_none, 2},
      {"a Hall symbol that is none", {"-c", "cubic 4", "--dmin", "1", "-g", "Hall: -Q 1"}, "",
       "xtalcalc: the symbol 'Hall: -Q 1' " + names_none, 2},
      {"a monoclinic group in a cubic cell", {"-c", "cubic 4", "--dmin", "1", "-g", "P 21/c"}, "",
       "xtalcalc: the space group P 1 21/c 1 (14) does not fit a cubic cell, which takes the groups 195 to 230; the "
       "group takes a monoclinic cell\n", 2},
      {"c unique in a monoclinic cell: its settings with b unique",
       {"-c", "mono 5 6 7 100", "--dmin", "1", "-g", "P 1 1 21/a"}, "",
       "xtalcalc: the space group P 1 1 21/a (14) does not fit a monoclinic cell, whose settings of it are P 1 21/c 1, "
       "P 1 21/n 1 and P 1 21/a 1; the group takes a triclinic cell with its metric\n", 2},
      {"hexagonal axes in a rhombohedral cell", {"-c", "rhomb 6.3753 46.076", "--dmin", "1", "-g", "R -3 c:H"}, "",
       "xtalcalc: the space group R -3 c:H (167) does not fit a rhombohedral cell, whose setting of it is R -3 c:R; the "
       "group takes a hexagonal cell\n", 2},
      {"rhombohedral axes in a hexagonal cell", {"-c", "hex 4.99 17.06", "--dmin", "1", "-g", "R -3 c:R"}, "",
       "xtalcalc: the space group R -3 c:R (167) does not fit a hexagonal cell, whose setting of it is R -3 c:H; the "
       "group takes a rhombohedral cell\n", 2},
      {"the groups of a hexagonal cell", {"-c", "hex 4.99 17.06", "--dmin", "1", "-g", "Fd-3m"}, "",
       "xtalcalc: the space group F d -3 m:2 (227) does not fit a hexagonal cell, which takes the groups 143 to 194, "
       "those of R with :H; the group takes a cubic cell\n", 2},
      {"those of a rhombohedral cell", {"-c", "rhomb 5 80", "--dmin", "1", "-g", "1"}, "",
       "xtalcalc: the space group P 1 (1) does not fit a rhombohedral cell, which takes the groups 146, 148, 155, 160, "
       "161, 166, 167 with :R; the group takes a triclinic cell\n", 2},
      {"those of a monoclinic cell", {"-c", "mono 5 6 7 100", "--dmin", "1", "-g", "P 4/m"}, "",
       "xtalcalc: the space group P 4/m (83) does not fit a monoclinic cell, which takes the groups 3 to 15 with b "
       "unique; the group takes a tetragonal cell\n", 2},
      {"a tetragonal group in an orthorhombic cell", {"-c", "ortho 5 6 7", "--dmin", "1", "-g", "136"}, "",
       "xtalcalc: the space group P 42/m n m (136) does not fit an orthorhombic cell, which takes the groups 16 to 74; "
       "the group takes a tetragonal cell\n", 2},
      {"c unique without the metric: its settings that a monoclinic cell takes",
       {"-c", "tric 5.1 5.3 7 90 91 97", "--dmin", "1", "-g", "P 1 1 21/a"}, "",
       "xtalcalc: the triclinic cell does not have the metric of the space group P 1 1 21/a (14) to the precision it "
       "was given in; the group's settings P 1 21/c 1, P 1 21/n 1 and P 1 21/a 1 take a monoclinic cell\n", 2},
      {"a Hall symbol of a setting not in the table, whose class no lattice has",
       {"-c", "tric 5.1 5.3 7 90 91 97", "--dmin", "3", "-g", "Hall: -F 2z"}, "",
       "xtalcalc: the triclinic cell does not have the metric of the space group Hall: -F 2z to the precision it was "
       "given in; the group takes a cell with its metric\n", 2},
      {"its list in a cell with its metric", {"-c", "tric 5.1 5.3 7 90 90 97", "--dmin", "3.3", "--tsv", "-g", "Hall: -F 2z"},
       "0\t0\t2\t3.5\t2\n1\t-1\t1\t3.40172\t4\n", "", 0},  // as cctbx lists it
      {"a centering that does not agree", {"-c", "cubic 5.43", "--dmin", "1", "-g", "Fd-3m", "--centering", "I"}, "",
       "xtalcalc: the centering 'I' does not agree with the space group F d -3 m:2 (227), whose lattice is F\n", 2},
      {"P for an R group on hexagonal axes", {"-c", "hex 5 17", "--dmin", "1", "-g", "167", "--centering", "P"}, "",
       "xtalcalc: the centering 'P' does not agree with the space group R -3 c:H (167), whose lattice is R\n", 2},
      {"a Laue class that does not agree", {"-c", "cubic 5.43", "--dmin", "1", "-g", "Fd-3m", "--laue", "m-3"}, "",
       "xtalcalc: the Laue class 'm-3' does not agree with the space group F d -3 m:2 (227), whose Laue class is "
       "m-3m\n", 2},
      {"-3m1 is the name of P -3 m 1's, not R -3 c's", {"-c", "hex 5 17", "--dmin", "1", "-g", "167", "--laue", "-3m1"},
       "", "xtalcalc: the Laue class '-3m1' does not agree with the space group R -3 c:H (167), whose Laue class is "
       "-3m\n", 2},
      // 4 pi/3 V / (D (1 - 1e-5))^3 over 2 for -1 and over 2 for the C lattice's points, its reservation and the
      // least D that fits 2 GiB, as mpmath computes them (the lattice's P -1 is in BadInput).
      {"the estimate of a centred group's list, halved by its centering",
       {"-c", "tric 3 4 5 80 85 95", "--wavelength", ".01", "-g", "C -1"}, "",
       "xtalcalc: the list would hold some 4.90462e+08 reflections, 7.67388 GiB, more than the 2 GiB a list may "
       "take: take the least d at least 0.00782775\n", 2},
      {"a group alone", {"-c", "cubic 4", "-g", "225"}, "",
       "xtalcalc: --space-group is for a list of reflections: give --dmin, --wavelength or --energy with it\n", 2},
      {"a group missing", {"-c", "cubic 4", "--dmin", "1", "-g"}, "",
       "xtalcalc: the option '-g' needs a value, as in --space-group 'P 21/c'\n", 2},
      {"a group twice", {"-c", "cubic 4", "--dmin", "1", "-g", "225", "--space-group", "229"}, "",
       "xtalcalc: the option --space-group is given twice: give it once\n", 2},
  };
  // Apart from the cells accepted with a list, each case ends with status 2: the group is checked
  // against the cell, and --centering and --laue against the group, before any row is written.
  for (const Case& t : cases) check(t);
}

// The X-ray lines as papers write them: the Greek alpha and beta, in either
// case, and subscript digits, as UTF-8; each the same list as its ASCII name.
TEST(ReflectionList, LinesAsPapersWriteThem) {
  // Pairs of names for the same line. No rows are written down here: the run with the ASCII name
  // supplies the expected output, so the table needs no wavelengths.
  const struct {
    // A literal is split after a \x escape where a digit follows, as in "\xCE\xB1" "1". A
    // hexadecimal escape takes in every hexadecimal digit after it, so unsplit it would read as
    // one too large character. The subscript digits need no split, being escapes themselves.
    const char* typed;
    const char* ascii;
  } names[] = {{"CuK\xCE\xB1" "1", "CuKa1"}, {"CuK\xCE\xB1\xE2\x82\x81", "CuKa1"}, {"cuk\xCE\x91" "2", "CuKa2"},
               {"MoK\xCE\xB2" "1", "MoKb1"}, {"CoK\xCE\xB1\xE2\x82\x82", "CoKa2"}, {"AgK\xCE\xB1", "AgKa"},
               {"FeK\xCE\x92\xE2\x82\x81", "FeKb1"}};
  // The least d of 1.5 decides the length of each list, whatever the line's wavelength, while the
  // 2θ column depends on the wavelength: a name taken for another line would show there.
  for (const auto& n : names) {
    const Outcome ascii = run_xtalcalc("", {"-c", "cubic 4", "--tsv", "--dmin", "1.5", "--wavelength", n.ascii});
    // ASSERT, because the comparison below means nothing if the ASCII name itself is refused: two
    // runs that fail alike would agree.
    ASSERT_EQ(ascii.status, 0) << n.ascii;
    // Likewise an empty list would equal another empty list.
    ASSERT_NE(ascii.out, "") << n.ascii;
    const Outcome typed = run_xtalcalc("", {"-c", "cubic 4", "--tsv", "--dmin", "1.5", "--wavelength", n.typed});
    EXPECT_EQ(typed.out, ascii.out) << n.ascii;
    EXPECT_EQ(typed.err, "") << n.ascii;
    EXPECT_EQ(typed.status, 0) << n.ascii;
  }
  // The Greek letter is accepted in a name but does not make an unknown line known. The diagnostic
  // escapes its bytes, so the expected text holds backslashes and not the letter, and the 3 after
  // it as typed.
  check({"no such line, in Greek", {"-c", "cubic 4", "--wavelength", "CuK\xCE\xB1" "3"}, "",
         "xtalcalc: the wavelength 'CuK\\xCE\\xB13' is neither a positive number of Angstrom nor a line such as CuKa1, "
         "CuKa2, CuKa, CuKb1 (Cu, Mo, Co, Fe, Cr, Ag)\n", 2});
}

// --header: one line of the columns' names before the tab-separated rows,
// as the aligned header names them; the aligned list keeps its own.
TEST(ReflectionList, Header) {
  // The names are separated by tabs as the rows are, without the padding of `header`, and the last
  // one changes with the unit or is absent without a wavelength. With λ = d = 4 the sine of θ is
  // 1/2, so 2θ is pi/3, written 1.0472. The last case shows that --header does not give the
  // aligned list a second header.
  const Case cases[] = {
      {"with 2θ in degrees", {"-c", "cubic 4", "--tsv", "--header", "--dmin", "2.8", "--wavelength", "CuKa1"},
       "h\tk\tl\td/\xC3\x85\tmultiplicity\t2\xCE\xB8/\xC2\xB0\n1\t0\t0\t4\t6\t22.2056\n1\t1\t0\t2.82843\t12\t31.6065\n",
       "", 0},
      {"in radians", {"-c", "cubic 4", "--tsv", "--head", "--dmin", "4", "--wavelength", "4", "--radians"},
       "h\tk\tl\td/\xC3\x85\tmultiplicity\t2\xCE\xB8/rad\n1\t0\t0\t4\t6\t1.0472\n", "", 0},
      {"without a wavelength", {"-c", "cubic 4", "--header", "--tsv", "--dmin", "4"},
       "h\tk\tl\td/\xC3\x85\tmultiplicity\n1\t0\t0\t4\t6\n", "", 0},
      {"aligned, as without it", {"-c", "cubic 4", "--header", "--dmin", "4"},
       header + "\n      1      0      0            4             6\n", "", 0},
  };
  for (const Case& t : cases) check(t);
}

// Compares long lists with ones built here, to find bytes lost, doubled or out of order where a
// full buffer is handed on. The sizes are chosen around 65536 bytes: the lists of one kind on
// either side differ by a few rows only.
TEST(ReflectionList, OutputAtAndPastItsBuffer) {
  const struct {
    const char* why;
    // Lies between the d of the last sum wanted and that of the next. 0.04341 is d for a sum of
    // 530.7, so 530 is the last, and 0.04338 for 531.4 lets in 531. For 0.020001 the bound is
    // 2499.75, which keeps out 2500 with its d of exactly 0.02.
    const char* dmin;
    // The same limit as `dmin`, as the largest h² + k² + l² for cubic_list. The two have to be
    // changed together, or the two lists end at different rows.
    int n_most;
    bool tsv;
    // The bytes of the whole list, header included. Aligned: 50 for the header and its line end
    // and 49 for each row, so 1335 rows make 65465 bytes and the 6 rows of the sum 531 bring it to
    // 65759.
    std::size_t size;
  } lists[] = {
      {"tab-separated, 58 bytes short of 64 KiB", "0.03181", 987, true, 65478},
      {"132 bytes past it", "0.03179", 989, true, 65668},
      {"aligned, 71 bytes short", "0.04341", 530, false, 65465},
      {"223 bytes past", "0.04338", 531, false, 65759},
      {"tab-separated, four buffers", "0.020001", 2499, true, 254240},
      {"aligned, ten buffers", "0.020001", 2499, false, 593881},
  };
  // Each list is built in full before its run, so that the expected text owes nothing to the
  // program's output.
  for (const auto& t : lists) {
    std::vector<std::string> args = {"-c", "cubic 1", "--dmin", t.dmin};
    if (t.tsv) args.push_back("--tsv");
    const std::string expected = cubic_list(t.n_most, t.tsv);
    // Checks the test's own list, not the program: if the format or the limits changed, a list
    // might no longer end beside the edge of the buffer, and the comparison below would pass
    // without testing that edge.
    EXPECT_EQ(expected.size(), t.size) << t.why;
    const Outcome run = run_xtalcalc("", args);
    EXPECT_EQ(run.status, 0) << t.why;
    EXPECT_TRUE(same_bytes(run.err, "")) << t.why;
    // A plain yes or no over the two texts. EXPECT_EQ would print both on a difference, here up to
    // 593,881 bytes each.
    EXPECT_TRUE(same_bytes(run.out, expected)) << t.why;
  }
}

// Each is one diagnostic, status 2, and nothing written.
TEST(ReflectionList, BadInput) {
  // Some refusals can be followed by numbers. In the cell a = 4 an index of 32767 belongs to d =
  // 4/32767 = 0.000122074, and the least d advised is a little above it. For a = 3000 and D = 0.1
  // the estimate is 4 pi/3 times 2.7e10/0.001 over 48, some 2.356e12 rows, which at 1.05 times 16
  // bytes each are 36866.6 GiB. The list is refused from this estimate, without being built first.
  const Case cases[] = {
      {"D zero", {"-c", "cubic 4", "--dmin", "0"}, "", "xtalcalc: the least d '0' is not a positive number of Angstrom\n", 2},
      {"D negative", {"-c", "cubic 4", "--dmin", "-1"}, "",
       "xtalcalc: the least d '-1' is not a positive number of Angstrom\n", 2},
      {"D empty", {"-c", "cubic 4", "--dmin="}, "", "xtalcalc: the least d '' is not a positive number of Angstrom\n", 2},
      {"D with a unit", {"-c", "cubic 4", "--dmin", "1A"}, "",
       "xtalcalc: the least d '1A' is not a positive number of Angstrom\n", 2},
      {"D infinite", {"-c", "cubic 4", "--dmin", "inf"}, "",
       "xtalcalc: the least d 'inf' is not a positive number of Angstrom\n", 2},
      {"D with a decimal comma: the dialogue's hint", {"-c", "cubic 4", "--dmin", "1,6"}, "",
       "xtalcalc: the least d '1,6' is not a positive number of Angstrom (a decimal comma? type 1.6)\n", 2},
      {"D in hexadecimal: decimal only", {"-c", "cubic 4", "--dmin", "0x1p1"}, "",
       "xtalcalc: the least d '0x1p1' is not a positive number of Angstrom (numbers are decimal here, not "
       "hexadecimal)\n", 2},
      {"D with a Unicode minus sign", {"-c", "cubic 4", "--dmin", "\xE2\x88\x92" "1"}, "",
       "xtalcalc: the least d '\\xE2\\x88\\x921' is not a positive number of Angstrom (a Unicode minus sign? type "
       "-)\n", 2},
      {"a wavelength with a decimal comma", {"-c", "cubic 4", "--wavelength", "1,5406"}, "",
       "xtalcalc: the wavelength '1,5406' is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, "
       "CuKa, CuKb1 (Cu, Mo, Co, Fe, Cr, Ag) (a decimal comma? type 1.5406)\n", 2},
      {"a wavelength in hexadecimal", {"-c", "cubic 4", "--wavelength", "0x4"}, "",
       "xtalcalc: the wavelength '0x4' is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, "
       "CuKa, CuKb1 (Cu, Mo, Co, Fe, Cr, Ag) (numbers are decimal here, not hexadecimal)\n", 2},
      {"no such line", {"-c", "cubic 4", "--wavelength", "CuKa3"}, "",
       "xtalcalc: the wavelength 'CuKa3' is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, "
       "CuKa, CuKb1 (Cu, Mo, Co, Fe, Cr, Ag)\n", 2},
      {"a wavelength of zero", {"-c", "cubic 4", "--wavelength", "0"}, "",
       "xtalcalc: the wavelength '0' is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, "
       "CuKa, CuKb1 (Cu, Mo, Co, Fe, Cr, Ag)\n", 2},
      {"C does not fit a cubic cell", {"-c", "cubic 4", "--dmin", "1", "--centering", "C"}, "",
       "xtalcalc: the centering 'C' does not fit a cubic cell, which takes P, I, F\n", 2},
      {"R fits hexagonal axes only", {"-c", "rhomb 5 80", "--dmin", "1", "--centering", "R"}, "",
       "xtalcalc: the centering 'R' does not fit a rhombohedral cell, which takes P\n", 2},
      {"B does not fit monoclinic b unique", {"-c", "mono 5 6 7 100", "--dmin", "1", "--centering", "B"}, "",
       "xtalcalc: the centering 'B' does not fit a monoclinic cell, which takes P, A, C, I\n", 2},
      {"two letters", {"-c", "ortho 4 5 6", "--dmin", "1", "--centering", "FF"}, "",
       "xtalcalc: the centering 'FF' does not fit an orthorhombic cell, which takes P, A, B, C, I, F\n", 2},
      {"indices beyond 16 bits", {"-c", "cubic 4", "--dmin", "0.0001"}, "",
       "xtalcalc: the least d needs indices beyond 32767: take it at least 0.000122076\n", 2},
      // The estimates, their rows reserved (5% and 1000 more, 16 bytes each) and the least D whose estimate
      // fits 2 GiB, over 1 - 1e-5 (D's reach) and times 1 + 1e-5 (its rounding), as mpmath computes them:
      // 4 pi/3 V / (D (1 - 1e-5))^3 over 48 for cubic a = 3000, over 2 for the triclinic cell.
      {"too many reflections", {"-c", "cubic 3000", "--dmin", "0.1"}, "",
       "xtalcalc: the list would hold some 2.35627e+12 reflections, 36866.6 GiB, more than the 2 GiB a list may "
       "take: take the least d at least 2.64164\n", 2},
      {"more memory than the list may take, though fewer rows than 1e9: refused at once",
       {"-c", "tric 3 4 5 80 85 95", "--wavelength", ".01"}, "",
       "xtalcalc: the list would hold some 9.80923e+08 reflections, 15.3478 GiB, more than the 2 GiB a list may "
       "take: take the least d at least 0.00986235\n", 2},
      {"questions with a list", {"-c", "cubic 4", "--dmin", "2", "d", "1", "1", "1"}, "",
       "xtalcalc: argument 5, 'd': a list of reflections takes no questions\n", 2},
      {"a centering alone", {"-c", "cubic 4", "--centering", "F", "d", "1", "1", "1"}, "",
       "xtalcalc: --centering is for a list of reflections: give --dmin, --wavelength or --energy with it\n", 2},
      {"a lower class of another system", {"-c", "cubic 4", "--dmin", "1", "--laue", "4/m"}, "",
       "xtalcalc: the Laue class '4/m' does not fit a cubic cell, which takes m-3m, m-3\n", 2},
      {"-3m1 with R: only -3 below the holohedry", {"-c", "hex 5 17", "--centering", "R", "--dmin", "1", "--laue", "-3m1"},
       "", "xtalcalc: the Laue class '-3m1' does not fit a hexagonal cell with R centering, which takes -3m, -3\n", 2},
      {"-3m on hexagonal P: -3m1 or -31m", {"-c", "hex 5 6", "--dmin", "1", "--laue", "-3m"}, "",
       "xtalcalc: the Laue class '-3m' does not fit a hexagonal cell, which takes 6/mmm, 6/m, -3m1, -31m, -3\n", 2},
      {"no lower class for orthorhombic", {"-c", "ortho 4 5 6", "--centering", "F", "--dmin", "1", "--laue", "222"}, "",
       "xtalcalc: the Laue class '222' does not fit an orthorhombic cell with F centering, which takes mmm\n", 2},
      {"a class written otherwise", {"-c", "cubic 4", "--dmin", "1", "--laue", "m3"}, "",
       "xtalcalc: the Laue class 'm3' does not fit a cubic cell, which takes m-3m, m-3\n", 2},
      {"a class alone", {"-c", "cubic 4", "--laue", "m-3"}, "",
       "xtalcalc: --laue is for a list of reflections: give --dmin, --wavelength or --energy with it\n", 2},
      {"a class missing", {"-c", "cubic 4", "--dmin", "1", "--laue"}, "",
       "xtalcalc: the option '--laue' needs a value, as in --laue m-3\n", 2},
      {"D twice", {"-c", "cubic 4", "--dmin", "2", "--dmin", "3"}, "",
       "xtalcalc: the option --dmin is given twice: give it once\n", 2},
      {"D missing", {"-c", "cubic 4", "--dmin"}, "", "xtalcalc: the option '--dmin' needs a value, as in --dmin 1.2\n", 2},
      {"--ce: --cell or --centering", {"-c", "cubic 4", "--ce", "F"}, "",
       "xtalcalc: the option '--ce' may be --cell or --centering: give more of its name\n", 2},
      {"a list of a cell that is not read", {"-c", "cubic", "--dmin", "1"}, "",
       "xtalcalc: a cubic cell takes 1 parameter (a), not 0\n", 2},
      {"a drawing on standard output, where the rows go", {"-c", "cubic 4", "--dmin", "2", "--svg", "-"}, "",
       "xtalcalc: --svg - would draw on standard output, where the rows go: give the drawing a file name\n", 2},
      {"--svg - before --fwhm's checks", {"-c", "cubic 4", "--dmin", "2", "--svg=-", "--fwhm", "0"}, "",
       "xtalcalc: --svg - would draw on standard output, where the rows go: give the drawing a file name\n", 2},
      {"a width without a drawing", {"-c", "cubic 4", "--wavelength", "CuKa1", "--fwhm", "0.2"}, "",
       "xtalcalc: --fwhm is the width of the drawing's peaks: give --svg FILE with it\n", 2},
      {"a width without a wavelength: no 2θ to draw it in", {"-c", "cubic 4", "--dmin", "2", "--svg", "x.svg", "--fwhm", "0.2"},
       "", "xtalcalc: --fwhm draws peaks in 2theta: give --wavelength or --energy with it\n", 2},
      {"a width of zero", {"-c", "cubic 4", "-e", "8", "--svg", "x.svg", "--fwhm", "0"}, "",
       "xtalcalc: the width '0' is not a positive number of degrees\n", 2},
      {"a negative width", {"-c", "cubic 4", "-e", "8", "--svg", "x.svg", "--fwhm=-0.1"}, "",
       "xtalcalc: the width '-0.1' is not a positive number of degrees\n", 2},
      {"a width with a decimal comma", {"-c", "cubic 4", "-e", "8", "--svg", "x.svg", "--fwhm", "0,2"}, "",
       "xtalcalc: the width '0,2' is not a positive number of degrees (a decimal comma? type 0.2)\n", 2},
      {"an infinite width", {"-c", "cubic 4", "-e", "8", "--svg", "x.svg", "--fwhm", "inf"}, "",
       "xtalcalc: the width 'inf' is not a positive number of degrees\n", 2},
      {"a drawing without a list", {"-c", "cubic 4", "--svg", "x.svg", "d", "1", "0", "0"}, "",
       "xtalcalc: --svg is for a list of reflections: give --dmin, --wavelength or --energy with it\n", 2},
      {"a width without a list", {"-c", "cubic 4", "--fwhm", "0.2"}, "",
       "xtalcalc: --fwhm is for a list of reflections: give --dmin, --wavelength or --energy with it\n", 2},
      {"--s: --space-group or --svg", {"-c", "cubic 4", "--dmin", "2", "--s", "x.svg"}, "",
       "xtalcalc: the option '--s' may be --space-group or --svg: give more of its name\n", 2},
      {"the drawing named twice", {"-c", "cubic 4", "--dmin", "2", "--svg", "a.svg", "--sv", "b.svg"}, "",
       "xtalcalc: the option --svg is given twice: give it once\n", 2},
  };
  // Since `out` is empty in each case, a refusal that came after the first rows had gone out would
  // fail here even with the right diagnostic.
  for (const Case& t : cases) check(t);
}

// The list drawn: the rows on standard output as without --svg, the file
// after them, a stick for each row at its 2θ (or d), the cell as typed on
// top; the same bytes for the same run.
TEST(ReflectionList, Drawing) {
  // One file for all the runs below: each run with --svg replaces the drawing of the one before,
  // so it has to be read before the next run.
  const std::string file = detail::temp_path("drawing");
  // A case of this test alone: it compares two runs with each other and looks into the drawing, so
  // it holds no expected rows.
  struct Run {
    const char* why;
    // Kept apart because the run without a drawing gets `args` only: --fwhm without --svg is
    // refused, and there would be no plain output to compare with.
    std::vector<std::string> args, drawing;  // the run's, and the drawing's after --svg FILE
    // One for each row that has a place on the axis. Cu Kα1 with a = 4 lists 28 rows, those
    // written out in the Rows test; F down to 1.1 leaves five, (2 2 2) with d = 1.1547 the last. A
    // row whose 2θ is nan counts for none.
    std::size_t sticks;
    // Pieces of text that must occur somewhere in the drawing, such as the axis title, the labels
    // of peaks or the colour of the profile. Their order and place are not tested.
    std::vector<std::string> holds;
    int status;
    // Compared with the run that draws. The diagnostic about nan must come out once and unchanged
    // although the drawing was made as well.
    std::string err;
  };
  // The first cell is typed with two blanks inside and one at its end, and the title must hold
  // them all. The last case has a single row, (1 0 0) at the edge of reach: its 2θ is nan, so the
  // path of the sticks is only its start, M0 0, and the status stays 1 though a drawing is
  // written.
  const Run runs[] = {
      {"2θ with Cu Ka1, the cell's text as typed, escaped", {"-c", "cubic  4 ", "--wavelength", "CuKa1"}, {}, 28,
       {"<title>cubic  4 </title>", "2\xCE\xB8 (\xC2\xB0)", ">multiplicity</text>", ">3 2 1</text>"}, 0, ""},
      {"d alone, F centering", {"-c", "cubic 4", "--dmin", "1.1", "--centering", "F"}, {}, 5,
       {"d (\xC3\x85)", ">1 1 1</text>", ">2 0 0</text>", ">2 2 0</text>", ">3 1 1</text>"}, 0, ""},
      {"a profile with --energy", {"-c", "cubic 4", "--energy", "8.04", "--dmin", "1.5"}, {"--fwhm", "0.25"}, 6,
       {"stroke=\"#c0392b\""}, 0, ""},
      {"the row whose 2θ is nan has no stick; status 1 after the drawing",
       {"-c", "cubic 4.1", "--dmin", "2", "--wavelength", "8.2"}, {}, 0, {"d=\"M0 0\""}, 1,
       "xtalcalc: 2theta is nan in 1 row: so near 180 degrees, or for a d of so few digits, it has no six digits\n"},
  };
  for (const Run& r : runs) {
    // The case's own arguments stay unchanged, since the plain run still needs them. --svg and the
    // file go before the options that only make sense with a drawing.
    std::vector<std::string> with = r.args;
    with.insert(with.end(), {"--svg", file});
    with.insert(with.end(), r.drawing.begin(), r.drawing.end());
    // The two are compared with each other, so the drawing must not add, drop or reorder anything
    // on standard output.
    const Outcome plain = run_xtalcalc("", r.args), drawn = run_xtalcalc("", with);
    EXPECT_EQ(drawn.out, plain.out) << r.why;
    EXPECT_EQ(drawn.status, r.status) << r.why;
    EXPECT_EQ(drawn.err, r.err) << r.why;
    // Read here, before the run is repeated below: that run writes to the same name, and this copy
    // is what its result is compared with.
    const std::string svg = detail::slurp(file);
    // rfind with the position 0 can match only at the very start, so this asks whether the text
    // begins so. The XML declaration has to be the first thing in the file, with not even a blank
    // before it.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u)
        << r.why;
    // The last seven bytes are the closing tag and a line end, which shows that the drawing was
    // written to its end and that nothing follows it.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << r.why;
    // The sticks are found by their colour, which in the cases here marks their path; the profile
    // has another one. Changing the colour in the drawing means changing it here.
    const std::size_t from = svg.find("stroke=\"#1f3a93\"");
    // ASSERT, since the position is used as a start in the next lines, where npos would be out of
    // range.
    ASSERT_NE(from, std::string::npos) << r.why;
    // From the colour to the end of the same element, so that a V elsewhere, in a label or another
    // path, is not counted.
    const std::string sticks = svg.substr(from, svg.find("/>", from) - from);
    // In an SVG path V draws a vertical line, and each stick is drawn with one. std::count returns
    // a signed number, hence the conversion of the expected one.
    EXPECT_EQ(std::count(sticks.begin(), sticks.end(), 'V'), std::ptrdiff_t(r.sticks)) << r.why;
    for (const std::string& h : r.holds) EXPECT_NE(svg.find(h), std::string::npos) << r.why << ": " << h;
    // The same arguments once more, over the drawing already there: only the file matters this
    // time, so the outcome is not kept.
    run_xtalcalc("", with);
    // Holds only if nothing that changes between runs, such as a time, gets into the drawing, and
    // if the older file is replaced and not added to.
    EXPECT_EQ(detail::slurp(file), svg) << r.why << ": the same bytes again";
  }
  std::remove(file.c_str());
}

// A list written shell by shell as it is found, and the same list found
// whole first, for a drawing or a 2θ range that holds every row, or for its
// cell's thin angles: the same bytes.
TEST(ReflectionList, AsFoundOrWhole) {
  // Named by two of the cases as the place of their drawing. What is drawn is not looked at here;
  // asking for it is what makes the program find the whole list before it writes.
  const std::string file = detail::temp_path("whole");
  const struct {
    const char* why;
    // `whole` is added to the end of `list` for the second run and must not change the rows: a
    // drawing adds none, and the range 0 to 180 leaves none out.
    std::vector<std::string> list, whole;  // the list, and what makes it whole
  } cases[] = {
      {"monoclinic, 170,000 rows in eleven shells, aligned, beside a drawing",
       {"-c", "mono 20 25 30 100", "--dmin", "0.4513"}, {"--svg", file}},
      {"with 2θ and a space group, beside a range of every 2θ",
       {"-c", "mono 20 25 30 100", "--wavelength", "0.9026", "-g", "P 21/c", "--tsv"}, {"--two-theta", "0,180"}},
      {"hexagonal R, three shells, beside a drawing", {"-c", "hex 30 60", "--centering", "R", "--dmin", "0.5017", "--tsv"},
       {"--svg", file}},
  };
  // The list found as it goes is checked for status and diagnostics by itself; the other is then
  // held against it, so that the two ways cannot agree on a failure.
  for (const auto& t : cases) {
    std::vector<std::string> whole = t.list;
    whole.insert(whole.end(), t.whole.begin(), t.whole.end());
    const Outcome as_found = run_xtalcalc("", t.list), found_whole = run_xtalcalc("", whole);
    EXPECT_EQ(as_found.status, 0) << t.why << ": " << as_found.err;
    EXPECT_EQ(as_found.err, "") << t.why;
    // Counts lines to make sure that the list is long enough to be written in several parts. On a
    // short one both runs could give the same bytes without the parts ever being joined.
    EXPECT_GT(std::count(as_found.out.begin(), as_found.out.end(), '\n'), 40000) << t.why;
    // Compared as a yes or no, so that a difference does not print two lists of tens of thousands
    // of rows.
    EXPECT_TRUE(as_found.out == found_whole.out) << t.why;
    EXPECT_EQ(found_whole.err, as_found.err) << t.why;
    EXPECT_EQ(found_whole.status, as_found.status) << t.why;
  }
  std::remove(file.c_str());
}

// A drawing that cannot be written: the rows are written first, then one
// diagnostic with the file's name as given (on one line) and the system's
// reason, status 2.
TEST(ReflectionList, DrawingNotWritten) {
  // The name has to exist as a plain file: that is what makes a path below it fail with ENOTDIR.
  // If nothing were there, the error would be ENOENT and the expected reason wrong.
  const std::string folder = detail::temp_path("undrawn");  // a file: nothing can be made below it
  const std::vector<std::string> list = {"-c", "cubic 4", "--dmin", "2", "--tsv"};
  // Expected in each case although the drawing fails: the rows are out before the file is tried.
  const std::string rows = "1\t0\t0\t4\t6\n1\t1\t0\t2.82843\t12\n1\t1\t1\t2.3094\t8\n2\t0\t0\t2\t6\n";
  // Hides the Case of the other tests inside this one; the arguments and the rows are the same
  // throughout, so only the file and its error vary.
  struct Case {
    // The name as given and as the diagnostic shows it. They differ where the name holds a line
    // end, which is shown as a blank so that the diagnostic stays one line: "no\nsuch" is shown as
    // "no such".
    std::string file, shown;
    // An errno value and not a text, because the wording of the reasons differs between systems;
    // the message is formed from it where it is compared.
    int error;
  };
#ifdef _WIN32
  const bool windows = true;
#else
  const bool windows = false;
#endif
  // Windows finds no such folder, and takes no line end in a name.
  std::vector<Case> cases = {{folder + "/p.svg", folder + "/p.svg", windows ? ENOENT : ENOTDIR},
                             {folder + "/no\nsuch/p.svg", folder + "/no such/p.svg", windows ? EINVAL : ENOTDIR}};
#ifndef _WIN32
  // Linux's /dev/full can be opened but refuses each write with ENOSPC, so here it is the writing
  // that fails and not the opening. Not every system has it, which is why the case is added only
  // when the device is there, and why the cases are a vector.
  if (access("/dev/full", W_OK) == 0) cases.push_back({"/dev/full", "/dev/full", ENOSPC});
#endif
  for (const Case& c : cases) {
    std::vector<std::string> args = list;
    args.insert(args.end(), {"--svg", c.file});
    const Outcome run = run_xtalcalc("", args);
    EXPECT_EQ(run.out, rows) << c.file;
    // Compared whole: exactly one diagnostic, with the name in its one-line form and the reason in
    // the words of the system the test runs on.
    EXPECT_EQ(run.err, "xtalcalc: " + c.shown + ": cannot write the file: " + std::generic_category().message(c.error) +
                           "\n") << c.file;
    // The status is 2 even though standard output is complete, so a script that asked for a
    // drawing learns that it has none.
    EXPECT_EQ(run.status, 2) << c.file;
  }
  std::remove(folder.c_str());
}

#ifndef _WIN32
// A list that cannot be written: status 2 with the system's reason, once,
// whether a write of the full buffer fails or only the flush at the end (a
// list of four rows that the stream's own buffer takes whole).
TEST(ReflectionList, LostOutput) {
  // The lists differ in how much they write, and with that in the moment the failure shows: during
  // the rows, or only when the last bytes are flushed. The reason must reach the user the same way
  // from each.
  const struct {
    const char* why;
    std::vector<std::string> args;
  } lists[] = {
      {"a list past the buffer", {"-c", "mono 60 70 80 100", "--dmin", "3", "--tsv"}},
      {"a list of many shells, written as they are found: the first lost write ends it",
       {"-c", "mono 60 70 80 100", "--dmin", "1.5", "--tsv"}},
      {"four rows, tab-separated: only the flush fails", {"-c", "cubic 4", "--dmin", "2", "--tsv"}},
      {"four rows under their header", {"-c", "cubic 4", "--dmin", "2"}},
      {"with 2θ", {"-c", "cubic 4", "--wavelength", "CuKa1"}},
  };
  // The two ways to lose the output with the error each gives: a write to a closed descriptor is
  // EBADF, a write to a full device ENOSPC.
  const struct {
    Output output;
    int error;
  } lost[] = {{Output::closed, EBADF}, {Output::device_full, ENOSPC}};
  // Each list is run against each kind of lost output. The closed descriptor needs nothing from
  // the system, so it goes first and is tested even where the rest is skipped.
  for (const auto& t : lost) {
    // /dev/full comes last: without it, the rest of the test is skipped.
    if (t.output == Output::device_full && access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const auto& l : lists) {
      const Outcome run = run_xtalcalc("", l.args, t.output);
      // 2 and not the 1 of an empty list: the rows exist but did not arrive.
      EXPECT_EQ(run.status, 2) << l.why << ", " << std::strerror(t.error);
      // Equality with the whole text also shows that the reason is told once, however many writes
      // or flushes of the same list failed, and that no other diagnostic stands beside it.
      EXPECT_EQ(run.err, "xtalcalc: cannot write the output: " + std::generic_category().message(t.error) + "\n")
          << l.why << ", " << std::strerror(t.error);
    }
  }
}
#endif

}  // namespace

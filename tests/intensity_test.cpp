// Whole runs of the list of a CIF's reflections with |F| and I: rows of
// published crystals against their values at 40 digits.
//
// The values are of tests/reference/structure_factors.py (mpmath, its own
// summation over every atom of the cell with IT92's factors of the neutral
// atom, and its own list of the reflections, the strongest row's I 100),
// which agrees with cctbx's direct summation to 2e-12; each is given to six
// significant digits, and none lies within 1e-9 of halfway between two such.
// The whole list of each file is compared with cctbx's by intensity_oracle.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using test::Outcome;
using test::run_xtalcalc;

const std::string data = XTALCALC_DATA;

struct Row {
  const char* why;
  int hkl[3];          // as xtalcalc names the set of equivalents
  const char* f;       // |F| to six digits
  const char* i;       // I to six digits, the strongest row of the list 100
};

struct Listed {
  const char* file;    // in tests/data
  const char* wavelength;
  const char* dmin;
  std::vector<Row> rows;
};

// The fields of a tab-separated line.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
  return out;
}

// Of each crystal, the rows that tell its parts apart: the strongest; a zero
// that the group allows but the site forbids; the site's coordinates, U, B
// and aniso U; the ions' neutral factors; the multiplicities of the forms.
const Listed lists[] = {
    {"silicon.cif", "1.5406", "0.8", {
        {"the strongest row, 100", {1, 1, 1}, "59.6008", "100"},
        {"h + k + l = 4n: the two atoms of 8a in phase", {2, 2, 0}, "69.7436", "67.1081"},
        {"0 by 8a's site symmetry though the group allows it: prints 0, I 0", {2, 2, 2}, "0", "0"},
        {"h, k, l odd: the two atoms of each pair at 90 degrees, 4 sqrt 2 f", {3, 1, 1}, "46.2142", "39.9442"},
        {"h00, h = 4n: 8 f", {4, 0, 0}, "60.1019", "10.6981"},
        {"the highest angle, multiplicity 48", {5, 3, 1}, "32.9191", "18.3938"},
    }},
    {"rutile.cif", "1.5406", "1.0", {
        {"the strongest row, 100; from the Hall symbol", {1, 1, 0}, "37.5695", "100"},
        {"h + l even, multiplicity 8: Ti in phase, O by its x", {1, 0, 1}, "24.1003", "45.584"},
        {"h + k + l odd: the two Ti cancel, O alone, as O of O2-", {1, 1, 1}, "17.797", "18.4926"},
        {"multiplicity 16, the general form of 4/mmm", {2, 1, 1}, "29.8191", "55.6575"},
        {"00l: every atom in phase, Ti of Ti4+ with its U", {0, 0, 2}, "37.1156", "7.78878"},
        {"near D: the factors and T at their smallest", {3, 1, 0}, "19.1789", "7.96097"},
    }},
    {"calcite.cif", "1.5406", "1.0", {
        {"the strongest row, 100; the group from its number alone", {1, 0, 4}, "147.718", "100"},
        {"-h + k + l = 3n: the representative with no negative index", {0, 1, 2}, "32.7123", "8.19427"},
        {"00l, l = 6n, multiplicity 2", {0, 0, 6}, "40.4536", "2.16612"},
        {"multiplicity 12, the general form of -3m", {1, 1, 3}, "63.4937", "19.5185"},
        {"h0l, l even, the c glide's", {2, 0, 2}, "87.2569", "15.044"},
        {"Ca and C at odds, O by its x", {1, 1, 6}, "83.7714", "21.3038"},
    }},
    {"nacl.cif", "1.5406", "0.9", {
        {"the strongest row, 100: Na and Cl in phase; Na's aniso U", {2, 0, 0}, "84.1231", "100"},
        {"h, k, l odd: Na less Cl", {1, 1, 1}, "19.0144", "9.33086"},
        {"Cl with no U: T = 1", {2, 2, 2}, "62.041", "19.9835"},
        {"odd, high: the difference of Na and Cl at large s", {3, 3, 1}, "14.3727", "1.85203"},
    }},
};

TEST(Intensities, OfPublishedCrystals) {
  for (const Listed& l : lists) {
    const Outcome run = run_xtalcalc("", {"--cif", data + "/" + l.file, "--wavelength", l.wavelength, "--dmin", l.dmin,
                                          "--tsv", "--header"});
    ASSERT_EQ(run.status, 0) << l.file << ": " << run.err;
    EXPECT_EQ(run.err, "") << l.file;
    std::istringstream out(run.out);
    std::string line;
    std::getline(out, line);
    const std::vector<std::string> header = fields(line);
    ASSERT_EQ(header, (std::vector<std::string>{"h", "k", "l", "d/\xC3\x85", "multiplicity", "2\xCE\xB8/\xC2\xB0",
                                                "|F|", "I"}))
        << l.file << ": " << line;
    std::map<std::vector<int>, std::vector<std::string>> listed;
    while (std::getline(out, line)) {
      const std::vector<std::string> f = fields(line);
      ASSERT_EQ(f.size(), header.size()) << l.file << ": " << line;
      listed[{std::atoi(f[0].c_str()), std::atoi(f[1].c_str()), std::atoi(f[2].c_str())}] = f;
    }
    for (const Row& r : l.rows) {
      const auto found = listed.find({r.hkl[0], r.hkl[1], r.hkl[2]});
      const std::string name = std::string(l.file) + " " + std::to_string(r.hkl[0]) + " " + std::to_string(r.hkl[1]) +
                               " " + std::to_string(r.hkl[2]) + ", " + r.why;
      if (found == listed.end()) {
        ADD_FAILURE() << name << ": not listed";
        continue;
      }
      // The printed digits, whatever their form (100 or 100.000, 1e-05 or 1e-5).
      EXPECT_EQ(std::strtod(found->second[6].c_str(), nullptr), std::strtod(r.f, nullptr))
          << name << ": |F| " << found->second[6] << ", not " << r.f;
      EXPECT_EQ(std::strtod(found->second[7].c_str(), nullptr), std::strtod(r.i, nullptr))
          << name << ": I " << found->second[7] << ", not " << r.i;
    }
  }
}

}  // namespace

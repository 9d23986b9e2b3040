// Triclinic angles that are flat as typed admit no cell, whatever the order
// of the angles and however many decimals they have: every calculation shows
// nan and the run ends with status 1. Cells a thousandth of a degree from
// flat are still cells, with the formula's result.
#include <gtest/gtest.h>

#include <string>

#include "run_program.hpp"
#include "transcript.hpp"

namespace {

using namespace test;

// The spacing of (1 1 0), the angle between the planes (1 0 0) and (0 0 1)
// and between the zone axes [1 0 0] and [0 0 1] of a cell with a = 3, b = 4,
// c = 5 and the angles as typed.
const struct Calculation {
  const char* answers;
  const char* before;  // the result line up to its values
} calculations[] = {{"1 1 1 0", "\nthe d spacing is: "},
                    {"2 1 0 0 0 0 1", "\nThe angle between 100 and 001 is: "},
                    {"3 1 0 0 0 0 1", "\nThe angle between 100 and 001 is: "}};

const struct Cell {
  const char* why;
  const char* angles;      // alpha beta gamma, in degrees as typed
  const char* results[3];  // the values each calculation shows; none for a flat cell
} cells[] = {
    {"gamma the sum of alpha and beta", "60 60 120", {}},
    {"beta the sum of the other two", "60 120 60", {}},
    {"alpha the sum of the other two", "120 60 60", {}},
    {"odd angles", "37 98 61", {}},
    {"two decimals", "20 175.82 155.82", {}},
    {"six decimals", "35.123456 47.654321 82.777777", {}},
    {"a small angle", "0.5 89.5 90", {}},
    {"three angles of 120 make 360 degrees", "120 120 120", {}},
    {"unequal angles that make 360 degrees", "170 100 90", {}},
    {"360 degrees with decimals", "100.25 129.5 130.25", {}},
    // Their values come from the cell built edge by edge in Cartesian
    // coordinates and its reciprocal from cross products, another way to the
    // same numbers.
    {"0.01 degrees short of 360", "120 120 119.99",
     {"0.0297474 Angstroms", "0.0200355radians,\n or 1.14795 degrees.", "2.0944radians,\n or 120 degrees."}},
    {"a thousandth of a degree past flat", "60 120 60.001",
     {"0.065962 Angstroms", "0.00634871radians,\n or 0.363755 degrees.", "2.0944radians,\n or 120 degrees."}},
    {"a thousandth of a degree short of flat", "30 40 69.999",
     {"0.00991823 Angstroms", "3.13468radians,\n or 179.604 degrees.", "0.698132radians,\n or 40 degrees."}},
    {"an obtuse cell 0.01 degrees short of 360", "170 100 89.99",
     {"0.025355 Angstroms", "0.0444082radians,\n or 2.5444 degrees.", "1.74533radians,\n or 100 degrees."}},
};

TEST(FlatCells, NoCellInAnyCalculation) {
  for (const Cell& cell : cells)
    for (int i = 0; i < 3; ++i) {
      const Calculation& calc = calculations[i];
      const std::string why = std::string(cell.why) + ", " + calc.answers;
      const Outcome run = run_xtalcalc(std::string("7 3 4 5 ") + cell.angles + " " + calc.answers + "\n");
      if (cell.results[0] == nullptr) {
        EXPECT_EQ(run.status, 1) << why;
        EXPECT_EQ(run.err,
                  "xtalcalc: the angles 'alpha', 'beta' and 'gamma' admit no cell, or one too close to flat "
                  "(within 1e-12 radians) to be told apart from a flat one\n")
            << why;
        EXPECT_NE(run.out.find(calc.before + std::string(i == 0 ? "nan Angstroms\n" : "nanradians,\n or nan degrees.\n")),
                  std::string::npos) << why << "\n" << run.out;
      } else {
        EXPECT_EQ(run.status, 0) << why << ": " << run.err;
        EXPECT_NE(run.out.find(calc.before + std::string(cell.results[i]) + "\n"), std::string::npos)
            << why << "\n" << run.out;
      }
    }
}

}  // namespace

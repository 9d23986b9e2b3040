// The cell of the command line: its crystal system and the parameters that
// the system leaves free, as typed after --cell, and the conversions of angles.
#ifndef XTALCALC_CLI_CELL_HPP_
#define XTALCALC_CLI_CELL_HPP_

#include <string>
#include <string_view>
#include <vector>

#include "lattice/lattice.hpp"

namespace xtalcalc::cli {

using lattice::degrees;
using lattice::pi;
using lattice::radians;

using lattice::System;
using lattice::SystemName;

// "a cubic cell", "an orthorhombic cell": the system's cell in a diagnostic.
inline std::string a_cell(const SystemName& s) {
  return (s.name[0] == 'o' ? "an " : "a ") + std::string(s.name) + " cell";
}

// Edges in Angstrom, angles in radians; the implied ones set.
struct Cell : lattice::Cell {
  lattice::SpacingCell prepared{};  // for the d of many planes: the cell's sines and cosines taken once
  // A cell within 1e-3 radians of flat (a monoclinic beta near 180 degrees, a
  // rhombohedral alpha near 120, triclinic angles one the sum of the others or
  // making 360): the cells with one typed angle moved 4 ulps down and up, in
  // pairs, as its conversion from degrees may have moved it (at most 1.5 ulps
  // of pi/180 times the degrees). A margin of such a cell is known only to
  // some 1e-15 radians, and so is every result that depends on it.
  std::vector<Cell> near;
  // The precision that each typed parameter was given in, a, b, c
  // (Angstrom), alpha, beta, gamma (radians): half a unit in its last digit,
  // or its standard uncertainty where that is larger (5.43088(5): 5e-5); 0
  // for those the system implies.
  double precision[6] = {};
};

// Whether the value v of the cell, given the values of the cells `near` in
// its pairs, moves by no more than 1e-8 of itself when the typed angles move
// as their conversion may have: by the sum over the angles of the larger
// move of each pair, to first order. True for a cell with no `near`.
bool steady(const Cell& cell, double v, const double* near_values);

// A number of the command line, typed whole and in decimal: an optional
// sign, digits with an optional point, and an optional exponent; no
// hexadecimal, inf or nan. `number` where it is read, `out_of_range` for one
// beyond the doubles, where x is infinite; a value below the normal doubles
// is read as the nearest double.
enum class Reading { number, not_a_number, out_of_range };
Reading read_decimal(const std::string& typed, double& x);

// The end of the diagnostic of text that is not a decimal number, where its
// likely cause is seen: a Unicode minus sign or no-break space, hexadecimal,
// or a decimal comma; empty otherwise.
std::string not_decimal_note(const std::string& typed);

// The cell typed as "SYSTEM P1 P2 ...", blanks or commas between; a
// parameter may carry its standard uncertainty, as 5.43088(5), which is not
// read. `grave` is
// 0 for a cell that is read and exists; 2 for text that is not a cell; 1 for
// a cell that is read but impossible. `problem` then says why, on one line.
struct CellReading {
  Cell cell;
  int grave = 0;
  std::string problem;
};
CellReading read_cell(std::string_view typed);

}  // namespace xtalcalc::cli

#endif

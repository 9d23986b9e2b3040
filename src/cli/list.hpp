// A cell's reflections on the command line: --dmin D, --centering X,
// --laue CLASS, --space-group SYMBOL and --wavelength L, and the list they
// ask for.
#ifndef XTALCALC_CLI_LIST_HPP_
#define XTALCALC_CLI_LIST_HPP_

#include <ostream>

#include <string>
#include <vector>

#include "cli/cell.hpp"
#include "crystal/structure.hpp"
#include "reflections/reflections.hpp"

namespace xtalcalc::cli {

// The options as typed; null where not given.
struct ListOptions {
  const char* dmin = nullptr;
  const char* centering = nullptr;
  const char* laue = nullptr;
  const char* space_group = nullptr;
  const char* wavelength = nullptr;
  const char* energy = nullptr;  // keV, for the wavelength hc/E
  const char* two_theta = nullptr;  // MIN,MAX in degrees
  const char* svg = nullptr;     // the file the pattern is drawn in
  const char* fwhm = nullptr;    // degrees of 2θ, its peaks' width
  const char* title = nullptr;   // the drawing's: the cell as typed, or the CIF's block
  bool asked() const { return dmin || wavelength || energy || two_theta; }
};

// hc in keV Angstrom (CODATA 2018, exact in the SI): the wavelength of a
// photon of energy E keV is hc/E Angstrom.
constexpr double hc = 12.398419843320026;

// Reads the options and writes the list, aligned or, where `tsv`,
// tab-separated, after a line of the columns' names where `header`, 2θ in
// degrees or, where `in_radians`, radians, and returns the exit status: 2
// for an option that cannot be read, a centering or Laue class that does not
// fit the lattice, a space group that does not fit the cell or that a
// centering or Laue class given beside it does not agree with, a D beyond
// what the list takes, or a drawing that cannot be made (--svg -, --fwhm
// without a wavelength or not a positive number), with nothing written; 1
// where the list has no rows (with the largest d it would have), the cell is
// too thin for the list or some 2θ has no six digits; 2 where the output
// or the drawing, which follows the rows, could not be written. One line on
// `err` says why.
//
// A crystal's list (`crystal` not null) takes its space group, and a
// --space-group beside it is refused; with atom sites, each row has |F| and,
// with a wavelength, I, and some |F| or I without six digits is status 1.
struct CrystalList {
  std::string name;   // the file, or "standard input", for its diagnostics
  std::string title;  // its data block's name, for the drawing
  reflections::Group group;
  std::vector<crystal::Site> sites;
};
int run_list(const ListOptions& o, const Cell& cell, const CrystalList* crystal, bool tsv, bool header, bool in_radians, std::ostream& out,
             std::ostream& err);

}  // namespace xtalcalc::cli

#endif

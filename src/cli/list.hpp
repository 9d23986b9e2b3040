// A cell's reflections on the command line: --dmin D, --centering X,
// --laue CLASS and --wavelength L, and the list they ask for.
#ifndef XTALCALC_CLI_LIST_HPP_
#define XTALCALC_CLI_LIST_HPP_

#include <ostream>

#include "cell.hpp"

namespace xtalcalc::cli {

// The options as typed; null where not given.
struct ListOptions {
  const char* dmin = nullptr;
  const char* centering = nullptr;
  const char* laue = nullptr;
  const char* wavelength = nullptr;
  bool asked() const { return dmin || wavelength; }
};

// Reads the options and writes the list, aligned or, where `tsv`,
// tab-separated, 2θ in degrees or, where `in_radians`, radians, and returns the exit status: 2 for an option that cannot be
// read, a centering or Laue class that does not fit the lattice or a D beyond what the list
// takes, with nothing written; 1 where the cell is too thin for the list or
// some 2θ has no six digits; 2 where the output could not be written. One
// line on `err` says why.
int run_list(const ListOptions& o, const Cell& cell, bool tsv, bool in_radians, std::ostream& out, std::ostream& err);

}  // namespace xtalcalc::cli

#endif

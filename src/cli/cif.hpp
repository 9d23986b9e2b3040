// A crystal read from a small-molecule CIF: its cell, with the crystal
// system that its space group decides, and its atom sites. Read with gemmi's
// CIF parser where this build has it (XTALCALC_CIF).
#ifndef XTALCALC_CLI_CIF_HPP_
#define XTALCALC_CLI_CIF_HPP_

#include <istream>
#include <string>
#include <vector>

#include "crystal/structure.hpp"
#include "format/input.hpp"

namespace xtalcalc::cli {

using crystal::Site;

struct Crystal {
  std::string block;        // the data block read
  std::string space_group;  // as gemmi's table names it, "F d -3 m:1"
  std::string cell;         // the cell in its system's form, as --cell takes it: "cubic 5.43088(5)"
  std::vector<Site> sites;
};

// `grave` 0 where the crystal is read, 2 where the CIF cannot be used, and
// `problem` then the line that says why: the file's name (or "standard
// input"), its line where the parser gives one, and the reason.
struct CifReading {
  Crystal crystal;
  int grave = 0;
  std::string problem;
};

// Whether this build reads CIF files.
bool cif_available();

// Reads the CIF at `path`, or `in` where path is "-" (`failed` telling a
// read of it that failed, see ReadFailure): the data block named `block`,
// or, where it is null, the first with a cell.
CifReading read_cif(const std::string& path, std::istream& in, const ReadFailure& failed, const char* block);

}  // namespace xtalcalc::cli

#endif

// The writing of a list of reflections: h k l d multiplicity, 2θ with a
// wavelength, and |F| and I of a crystal's atoms, aligned under a header that names the columns and their units,
// or tab-separated with no header. Numbers go through write_number: six
// digits, and nan where there is none.
#ifndef XTALCALC_REFLECTIONS_LISTING_HPP_
#define XTALCALC_REFLECTIONS_LISTING_HPP_

#include <cstddef>
#include <ostream>
#include <string>

#include "reflections/reflections.hpp"

namespace xtalcalc::reflections {

// What a writing did: why the output could not be written ("cannot write
// the output: ..."), or "" where it was; and how many rows show nan for 2θ.
struct Written {
  std::string problem;
  std::size_t without_two_theta = 0;
};

// Writes the rows of `list` to `out`, with a 2θ column for the wavelength
// `lambda` (Angstrom) unless it is NaN, in degrees or, where `in_radians`,
// radians, aligned under its header or, where `tsv`, separated by tabs, the
// header then a first line of the columns' names only where `names`;
// flushes at the end. Where `f` is given, the columns |F| and, where `i` is,
// I follow, a value of each for each row.
Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians = false,
              bool names = false, const double* f = nullptr, const double* i = nullptr);

}  // namespace xtalcalc::reflections

#endif

// The writing of a list of reflections: h k l d multiplicity, and 2θ with a
// wavelength, aligned under a header that names the columns and their units,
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
// flushes at the end.
Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians = false,
              bool names = false);

}  // namespace xtalcalc::reflections

#endif

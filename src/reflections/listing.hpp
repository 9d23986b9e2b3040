// The writing of a list of reflections: h k l d multiplicity, 2θ with a
// wavelength, and |F| and I of a crystal's atoms, aligned under a header that names the columns and their units,
// or tab-separated with no header. Numbers go through write_number: six
// digits, and nan where there is none.
#ifndef XTALCALC_REFLECTIONS_LISTING_HPP_
#define XTALCALC_REFLECTIONS_LISTING_HPP_

#include <cstddef>
#include <ostream>
#include <string>

#include "format/writer.hpp"
#include "reflections/reflections.hpp"

namespace xtalcalc::reflections {

// What a writing did: why the output could not be written ("cannot write
// the output: ..."), or "" where it was; and how many rows show nan for 2θ.
struct Written {
  std::string problem;
  std::size_t without_two_theta = 0;
};

// A list written part by part as its rows come (reflections::Take): the
// header before the first row, the columns as for write() below. Nothing is
// written before the first row or header(), nor after a write is lost.
class Listing {
 public:
  Listing(std::ostream& out, double lambda, bool tsv, bool in_radians, bool names, bool with_f = false,
          bool with_i = false);

  // The header, where it is not yet written and one is asked for.
  void header();
  // The rows from `first` to `last`, and their |F| and I where the columns are.
  void rows(const Reflection* first, const Reflection* last, const double* f = nullptr, const double* i = nullptr);
  bool lost() const { return w_.lost(); }
  // Flushes: what the writing did.
  Written finish();

 private:
  xtalcalc::Writer w_;
  double lambda_;
  bool in_radians_, names_, with_f_, with_i_, headed_ = false;
  std::size_t without_two_theta_ = 0;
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

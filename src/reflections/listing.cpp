/*
 * Turns reflections into lines of text, a whole list through write() or part by part through a
 * Listing. Each part goes from Listing::rows to the row loop, which formats into the Writer's own
 * room, after a header that comes at most once. A lost write ends the loop and turns later parts
 * away. finish() reports the loss, with the rows lacking 2θ summed over the parts.
 */
#include "reflections/listing.hpp"

#include <cmath>

#include "format/number.hpp"
#include "format/output.hpp"
#include "format/writer.hpp"
#include "reflections/two_theta.hpp"

namespace xtalcalc::reflections {

namespace {

using xtalcalc::index_width;
using xtalcalc::number_width;

// The multiplicity's column is as wide as its name and two blanks.
constexpr std::size_t multiplicity_width = number_width + 1;

// The header's field with a unit: "d/Å", "2θ/°", shown as `shown` characters.
void named(xtalcalc::Writer& w, const char* name, const char* unit) {
  const std::string text = std::string(name) + unit;
  // Bytes and shown characters are passed apart, since the UTF-8 signs take more bytes than
  // columns: "2θ/°" is six bytes but four characters.
  w.field(text.data(), text.size(), number_width, xtalcalc::shown(text.c_str()));
}

// The rows, each in the room made for it, the format fixed for the loop;
// how many show nan for 2θ.
template <bool tsv>
std::size_t rows(xtalcalc::Writer& w, const Reflection* first, const Reflection* last, double lambda, bool in_radians,
                 const double* f, const double* i) {
  using xtalcalc::put_integer;
  using xtalcalc::put_number;
  const bool with_angle = !std::isnan(lambda);
  constexpr std::size_t longest_row = 8 * xtalcalc::field_room + 1;
  std::size_t without_two_theta = 0;
  for (std::size_t n = 0; first + n != last; ++n) {
    const Reflection& r = first[n];
    w.room(longest_row);
    char* to = w.end();
    to = put_integer(to, r.h, index_width, tsv, true);
    to = put_integer(to, r.k, index_width, tsv);
    to = put_integer(to, r.l, index_width, tsv);
    to = put_number(to, r.d, number_width, tsv);
    to = put_integer(to, r.multiplicity, multiplicity_width, tsv);
    if (with_angle) {
      const double angle = two_theta(lambda, r.d, d_error(r), in_radians);
      if (std::isnan(angle)) ++without_two_theta;
      to = put_number(to, angle, number_width, tsv);
    }
    // f and i are counted from `first`, so a later part needs pointers to its own values.
    if (f) to = put_number(to, f[n], number_width, tsv);
    if (i) to = put_number(to, i[n], number_width, tsv);
    *to++ = '\n';
    w.wrote(to);
    if (w.lost()) break;
  }
  return without_two_theta;
}

}  // namespace

Listing::Listing(std::ostream& out, double lambda, bool tsv, bool in_radians, bool names, bool with_f, bool with_i)
    : w_(out, tsv), lambda_(lambda), in_radians_(in_radians), names_(names), with_f_(with_f), with_i_(with_i) {}

void Listing::header() {
  if (headed_) return;
  headed_ = true;
  if (w_.tsv() && !names_) return;
  w_.room(256);
  for (const char* index : {"h", "k", "l"}) w_.field(index, 1, index_width, 1, index[0] == 'h');
  named(w_, "d", xtalcalc::unit_angstrom);
  w_.field("multiplicity", 12, multiplicity_width, 12);
  if (!std::isnan(lambda_)) named(w_, "2\xCE\xB8", in_radians_ ? xtalcalc::unit_radians : xtalcalc::unit_degrees);  // 2θ
  if (with_f_) w_.field("|F|", 3, number_width, 3);
  if (with_i_) w_.field("I", 1, number_width, 1);
  w_.line_end();
}

void Listing::rows(const Reflection* first, const Reflection* last, const double* f, const double* i) {
  // An empty part returns before the header, so a list without rows has one only where header() is
  // called, as write() does.
  if (first == last || lost()) return;
  header();
  without_two_theta_ += w_.tsv() ? reflections::rows<true>(w_, first, last, lambda_, in_radians_, f, i)
                                 : reflections::rows<false>(w_, first, last, lambda_, in_radians_, f, i);
}

Written Listing::finish() {
  // Flushed first, so that a failure on the last bytes is in the problem returned.
  w_.flush();
  return {w_.problem(), without_two_theta_};
}

Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians, bool names,
              const double* f, const double* i) {
  // The header goes by these flags and the rows by the pointers, so the two must agree.
  Listing listing(out, lambda, tsv, in_radians, names, f != nullptr, i != nullptr);
  listing.header();
  listing.rows(list.rows.data(), list.rows.data() + list.rows.size(), f, i);
  return listing.finish();
}

}  // namespace xtalcalc::reflections

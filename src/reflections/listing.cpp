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
  w.field(text.data(), text.size(), number_width, xtalcalc::shown(text.c_str()));
}

// The rows, each in the room made for it, the format fixed for the loop.
template <bool tsv>
void rows(xtalcalc::Writer& w, const List& list, double lambda, bool in_radians, const double* f, const double* i,
          Written& written) {
  using xtalcalc::put_integer;
  using xtalcalc::put_number;
  const bool with_angle = !std::isnan(lambda);
  constexpr std::size_t longest_row = 8 * xtalcalc::field_room + 1;
  for (std::size_t n = 0; n < list.rows.size(); ++n) {
    const Reflection& r = list.rows[n];
    w.room(longest_row);
    char* to = w.end();
    to = put_integer(to, r.h, index_width, tsv, true);
    to = put_integer(to, r.k, index_width, tsv);
    to = put_integer(to, r.l, index_width, tsv);
    to = put_number(to, r.d, number_width, tsv);
    to = put_integer(to, r.multiplicity, multiplicity_width, tsv);
    if (with_angle) {
      const double angle = two_theta(lambda, r.d, d_error(r), in_radians);
      if (std::isnan(angle)) ++written.without_two_theta;
      to = put_number(to, angle, number_width, tsv);
    }
    if (f) to = put_number(to, f[n], number_width, tsv);
    if (i) to = put_number(to, i[n], number_width, tsv);
    *to++ = '\n';
    w.wrote(to);
    if (w.lost()) break;
  }
}

}  // namespace

Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians, bool names,
              const double* f, const double* i) {
  Written written;
  const bool with_angle = !std::isnan(lambda);
  xtalcalc::Writer w(out, tsv);
  if (!tsv || names) {
    w.room(256);
    for (const char* index : {"h", "k", "l"}) w.field(index, 1, index_width, 1, index[0] == 'h');
    named(w, "d", xtalcalc::unit_angstrom);
    w.field("multiplicity", 12, multiplicity_width, 12);
    if (with_angle) named(w, "2\xCE\xB8", in_radians ? xtalcalc::unit_radians : xtalcalc::unit_degrees);  // 2θ
    if (f) w.field("|F|", 3, number_width, 3);
    if (i) w.field("I", 1, number_width, 1);
    w.line_end();
  }
  if (tsv)
    rows<true>(w, list, lambda, in_radians, f, i, written);
  else
    rows<false>(w, list, lambda, in_radians, f, i, written);
  w.flush();
  written.problem = w.problem();
  return written;
}

}  // namespace xtalcalc::reflections

#include "listing.hpp"

#include <cmath>

#include "two_theta.hpp"
#include "writer.hpp"

namespace reflections {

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

}  // namespace

Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians) {
  Written written;
  const bool with_angle = !std::isnan(lambda);
  xtalcalc::Writer w(out, tsv);
  if (!tsv) {
    w.room(256);
    for (const char* index : {"h", "k", "l"}) w.field(index, 1, index_width, 1);
    named(w, "d", xtalcalc::unit_angstrom);
    w.field("multiplicity", 12, multiplicity_width, 12);
    if (with_angle) named(w, "2\xCE\xB8", in_radians ? xtalcalc::unit_radians : xtalcalc::unit_degrees);  // 2θ
    w.line_end();
  }
  constexpr std::size_t longest_row = 6 * xtalcalc::Writer::field_room + 1;
  for (const Reflection& r : list.rows) {
    w.room(longest_row);
    w.integer(r.h, index_width, true);
    w.integer(r.k, index_width);
    w.integer(r.l, index_width);
    w.number(r.d, number_width);
    w.integer(r.multiplicity, multiplicity_width);
    if (with_angle) {
      const double angle = two_theta(lambda, r.d, d_error(r), in_radians);
      if (std::isnan(angle)) ++written.without_two_theta;
      w.number(angle, number_width);
    }
    w.line_end();
    if (w.lost()) break;
  }
  w.flush();
  written.problem = w.problem();
  return written;
}

}  // namespace reflections

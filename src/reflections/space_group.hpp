// Space groups by their symbols, read from gemmi's table of the settings of
// the 230 groups (gemmi/symmetry.hpp, Debian gemmi-dev): the one place that
// includes gemmi, which the rest of the program knows only as a Group.
#ifndef XTALCALC_REFLECTIONS_SPACE_GROUP_HPP_
#define XTALCALC_REFLECTIONS_SPACE_GROUP_HPP_

#include <string>
#include <vector>

#include "reflections/reflections.hpp"

namespace xtalcalc::reflections {

// The group that the symbol names, or false where it names none. The symbol
// is one of:
// - the number 1 to 230: the standard setting of the International Tables,
//   with origin choice 2 where there are two, hexagonal axes for R groups;
// - a Hermann-Mauguin symbol of the table, full or short, in any case, with
//   or without blanks (P 21/c, P121/c1, Fd-3m, P b n m), with :1, :2, :H or
//   :R after it; without a suffix, origin choice 2, and for an R group the
//   rhombohedral axes where the cell's angles are nearer those (gamma below
//   1.125 alpha, in degrees), else the hexagonal ones;
// - "Hall:" and a Hall symbol (Hall: -C 1), named as the table's setting of
//   the same operations where it holds one.
bool read_group(const std::string& typed, double alpha_degrees, double gamma_degrees, Group& out);

// The names of the table's settings of the group number n, in its order.
std::vector<std::string> settings_of(int number);

// The groups whose crystal system is that of the table, by number, for the
// diagnostics: "195 to 230" for cubic ("triclinic" ... "cubic", gemmi's
// names), the R groups (146, 148, ...) for "rhombohedral".
std::string numbers_of(const std::string& system);

}  // namespace xtalcalc::reflections

#endif

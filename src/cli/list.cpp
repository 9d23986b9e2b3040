#include "cli/list.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "reflections/listing.hpp"
#include "format/number.hpp"
#include "format/typed.hpp"
#include "reflections/reflections.hpp"
#include "cli/table.hpp"
#include "reflections/two_theta.hpp"

namespace xtalcalc::cli {

namespace {

// A positive finite decimal number typed whole, or NaN.
double positive(const char* typed) {
  double x = 0;
  return read_decimal(typed, x) == Reading::number && x > 0 ? x : std::nan("");
}

// The names in a list, commas between.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The centerings that each system takes, for the diagnostic.
std::string fitting(System system) {
  std::vector<std::string> letters;
  for (char x : std::string("PABCIFR"))
    if (reflections::centering_fits(system, x)) letters.emplace_back(1, x);
  return joined(letters);
}

// Whether every row's d is steady against the cell's `near` cells.
bool steady_rows(const Cell& cell, const reflections::List& list) {
  if (cell.near.empty()) return true;
  double near[6];
  for (const reflections::Reflection& r : list.rows) {
    for (std::size_t i = 0; i < cell.near.size(); ++i)
      near[i] = lattice::bounded_spacing(cell.near[i].prepared, r.h, r.k, r.l).d;
    if (!steady(cell, r.d, near)) return false;
  }
  return true;
}

// The wavelength of the X-ray line named, as the lines' own names have it
// (CuKa1) or as papers write them, with the Greek alpha or beta (U+03B1,
// U+03B2, in either case) and subscript digits one and two (U+2081, U+2082)
// in UTF-8; NaN for no such line.
double named_line(std::string name) {
  static const struct {
    const char* utf8;
    char ascii;
  } letters[] = {{"\xCE\xB1", 'a'}, {"\xCE\xB2", 'b'}, {"\xCE\x91", 'A'}, {"\xCE\x92", 'B'},
                 {"\xE2\x82\x81", '1'}, {"\xE2\x82\x82", '2'}};
  for (const auto& l : letters)
    for (std::size_t at; (at = name.find(l.utf8)) != std::string::npos;) name.replace(at, std::strlen(l.utf8), 1, l.ascii);
  return reflections::line_wavelength(name);
}

// The largest d that the list of the cell, with its centering and Laue
// class, holds below D: the first row of the list to D/2, D/4, ...; NaN
// where a list cannot be made.
double largest_d(const lattice::Cell& c, char centering, const char* laue, double D) {
  for (double below = D / 2; below > 0; below /= 2) {
    const reflections::List l = reflections::list(c, centering, below, laue);
    if (!l.problem.empty()) break;
    if (!l.rows.empty()) return l.rows.front().d;
  }
  return std::nan("");
}

}  // namespace

int run_list(const ListOptions& o, const Cell& cell, bool tsv, bool header, bool in_radians, std::ostream& out,
             std::ostream& err) {
  const auto usage = [&](const std::string& problem) {
    err << "xtalcalc: " << problem << '\n';
    return 2;
  };
  double lambda = std::nan("");
  if (o.wavelength) {
    if (o.energy) return usage("give the wavelength or the energy, not both: --wavelength or --energy");
    lambda = named_line(o.wavelength);
    if (std::isnan(lambda)) lambda = positive(o.wavelength);
    if (std::isnan(lambda))
      return usage("the wavelength " + quoted(o.wavelength) +
                   " is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, CuKa, CuKb1 "
                   "(Cu, Mo, Co, Fe, Cr, Ag)" + not_decimal_note(o.wavelength));
  }
  if (o.energy) {
    lambda = hc / positive(o.energy);
    if (!std::isfinite(lambda))
      return usage("the energy " + quoted(o.energy) + " is not a positive number of keV" + not_decimal_note(o.energy));
  }
  double D = std::isnan(lambda) ? std::nan("") : lambda / 2;
  if (o.dmin) {
    D = positive(o.dmin);
    if (std::isnan(D)) return usage("the least d " + quoted(o.dmin) + " is not a positive number of Angstrom" +
                                          not_decimal_note(o.dmin));
    // What lies below λ/2 is out of reach.
    if (!std::isnan(lambda)) D = std::max(D, lambda / 2);
  }
  const std::string this_cell = a_cell(lattice::name_of(cell.system));
  char centering = 'P';
  if (o.centering) {
    const std::string typed = o.centering;
    centering = typed.size() == 1 ? char(std::toupper(static_cast<unsigned char>(typed[0]))) : '?';
    if (!reflections::centering_fits(cell.system, centering))
      return usage("the centering " + quoted(typed) + " does not fit " + this_cell + ", which takes " +
                   fitting(cell.system));
  }
  if (o.laue) {
    const std::vector<std::string> fits = reflections::laue_classes(cell.system, centering);
    if (std::find(fits.begin(), fits.end(), std::string(o.laue)) == fits.end())
      return usage("the Laue class " + quoted(o.laue) + " does not fit " + this_cell +
                   (centering == 'P' ? "" : std::string(" with ") + centering + " centering") + ", which takes " +
                   joined(fits));
  }

  reflections::List list = reflections::list(cell, centering, D, o.laue);
  if (!list.problem.empty()) {
    err << "xtalcalc: " << list.problem << '\n';
    return list.too_thin ? 1 : 2;
  }
  if (!steady_rows(cell, list)) {
    err << "xtalcalc: the cell is too thin for six digits of d\n";
    return 1;
  }
  if (!std::isnan(lambda)) reflections::drop_unreachable(list, lambda);
  if (list.rows.empty()) {
    // As grep selects no line: status 1, and what the cell would list.
    const bool by_lambda = !std::isnan(lambda) && !(o.dmin && positive(o.dmin) > lambda / 2);
    const std::string wavelength = "the wavelength " + text(lambda) + " Angstrom";
    err << "xtalcalc: "
        << (!by_lambda ? "no reflection has d of at least " + text(D) + " Angstrom"
                       : "no reflection lies within reach of " +
                             (o.energy ? text(positive(o.energy)) + " keV, " + wavelength : wavelength) +
                             ", which needs d of at least " + text(lambda / 2) + " Angstrom");
    const double largest = largest_d(cell, centering, o.laue, D);
    if (!std::isnan(largest)) err << ": the largest d of this cell is " << text(largest) << " Angstrom";
    err << '\n';
    return 1;
  }
  const reflections::Written written = reflections::write(out, list, lambda, tsv, in_radians, tsv && header);
  if (!written.problem.empty()) {
    err << "xtalcalc: " << written.problem << '\n';
    return 2;
  }
  if (written.without_two_theta > 0) {
    err << "xtalcalc: 2theta is nan in " << written.without_two_theta << " row"
        << (written.without_two_theta > 1 ? "s" : "")
        << ": so near 180 degrees, or for a d of so few digits, it has no six digits\n";
    return 1;
  }
  return 0;
}

}  // namespace xtalcalc::cli

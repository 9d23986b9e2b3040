#include "list.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "listing.hpp"
#include "reader.hpp"
#include "reflections.hpp"
#include "two_theta.hpp"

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
std::string fitting(char system) {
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

}  // namespace

int run_list(const ListOptions& o, const Cell& cell, bool tsv, bool in_radians, std::ostream& out, std::ostream& err) {
  const auto usage = [&](const std::string& problem) {
    err << "xtalcalc: " << problem << '\n';
    return 2;
  };
  double lambda = std::nan("");
  if (o.wavelength) {
    lambda = reflections::line_wavelength(o.wavelength);
    if (std::isnan(lambda)) lambda = positive(o.wavelength);
    if (std::isnan(lambda))
      return usage("the wavelength " + quoted(o.wavelength) +
                   " is neither a positive number of Angstrom nor a line such as CuKa1, CuKa2, CuKa, CuKb1 "
                   "(Cu, Mo, Co, Fe, Cr, Ag)" + not_decimal_note(o.wavelength));
  }
  double D = std::isnan(lambda) ? std::nan("") : lambda / 2;
  if (o.dmin) {
    D = positive(o.dmin);
    if (std::isnan(D)) return usage("the least d " + quoted(o.dmin) + " is not a positive number of Angstrom" +
                                          not_decimal_note(o.dmin));
    // What lies below λ/2 is out of reach.
    if (!std::isnan(lambda)) D = std::max(D, lambda / 2);
  }
  const std::string this_cell = a_cell(*cell.system);
  char centering = 'P';
  if (o.centering) {
    const std::string typed = o.centering;
    centering = typed.size() == 1 ? char(std::toupper(static_cast<unsigned char>(typed[0]))) : '?';
    if (!reflections::centering_fits(cell.system->code, centering))
      return usage("the centering " + quoted(typed) + " does not fit " + this_cell + ", which takes " +
                   fitting(cell.system->code));
  }
  if (o.laue) {
    const std::vector<std::string> fits = reflections::laue_classes(cell.system->code, centering);
    if (std::find(fits.begin(), fits.end(), std::string(o.laue)) == fits.end())
      return usage("the Laue class " + quoted(o.laue) + " does not fit " + this_cell +
                   (centering == 'P' ? "" : std::string(" with ") + centering + " centering") + ", which takes " +
                   joined(fits));
  }

  reflections::List list = reflections::list({cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma,
                                              cell.system->code},
                                             centering, D, o.laue);
  if (!list.problem.empty()) {
    err << "xtalcalc: " << list.problem << '\n';
    return list.too_thin ? 1 : 2;
  }
  if (!steady_rows(cell, list)) {
    err << "xtalcalc: the cell is too thin for six digits of d\n";
    return 1;
  }
  if (!std::isnan(lambda)) reflections::drop_unreachable(list, lambda);
  const reflections::Written written = reflections::write(out, list, lambda, tsv, in_radians);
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

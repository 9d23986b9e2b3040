#include "cli/list.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/table.hpp"
#include "format/number.hpp"
#include "format/typed.hpp"
#include "reflections/listing.hpp"
#include "reflections/pattern.hpp"
#include "reflections/reflections.hpp"
#include "reflections/space_group.hpp"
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
// class or its space group, holds below D: the first row of the list to D/2,
// D/4, ...; NaN where a list cannot be made.
template <class Lister>
double largest_d(Lister list_to, double D) {
  for (double below = D / 2; below > 0; below /= 2) {
    const reflections::List l = list_to(below);
    if (!l.problem.empty()) break;
    if (!l.rows.empty()) return l.rows.front().d;
  }
  return std::nan("");
}

// "P 1 21/c 1 (14)": a group in a diagnostic.
std::string group_name(const reflections::Group& g) {
  return g.number > 0 ? g.name + " (" + std::to_string(g.number) + ")" : g.name;
}

// "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 < names.size() ? ", " : " and ") + names[i];
  return text;
}

// The groups that a cell of the system takes, for the diagnostic.
std::string groups_of(System system) {
  switch (system) {
    case System::hexagonal: {  // the trigonal groups' first to the hexagonal groups' last
      const std::string trigonal = reflections::numbers_of("trigonal"), hexagonal = reflections::numbers_of("hexagonal");
      return "the groups " + trigonal.substr(0, trigonal.find(' ')) + hexagonal.substr(hexagonal.find(' ')) +
             ", those of R with :H";
    }
    case System::rhombohedral: return "the groups " + reflections::numbers_of("rhombohedral") + " with :R";
    case System::monoclinic: return "the groups " + reflections::numbers_of("monoclinic") + " with b unique";
    default: return "the groups " + reflections::numbers_of(lattice::name_of(system).name);
  }
}

// The settings of a group's number in the table, each with its Laue class.
std::vector<std::pair<std::string, reflections::GroupClass>> classed_settings(int number) {
  std::vector<std::pair<std::string, reflections::GroupClass>> found;
  for (const std::string& name : reflections::settings_of(number)) {
    reflections::Group setting;
    if (reflections::read_group(name, 0, 0, setting)) found.emplace_back(name, reflections::group_class(setting));
  }
  return found;
}

// Why the group does not fit the cell, or nothing. A cell of a named system
// takes the settings whose Laue class is one of its lattices', a triclinic
// cell every group whose metric it has to the precision it was typed in.
std::string misfit(const reflections::Group& g, const Cell& cell) {
  const reflections::GroupClass gc = reflections::group_class(g);
  if (cell.system == System::triclinic) {
    if (reflections::has_metric(g, cell, cell.precision)) return "";
    const std::string problem =
        "the triclinic cell does not have the metric of the space group " + group_name(g);
    if (gc.found) return problem + " to the precision it was given in; the group takes " + a_cell(lattice::name_of(gc.system));
    // A setting that no lattice's class is: those of its number that are,
    // where the table holds it.
    std::vector<std::string> named;
    System system = System::triclinic;
    for (const auto& [name, sc] : classed_settings(g.number))
      if (sc.found) named.push_back(name), system = sc.system;
    if (named.empty()) return problem + " to the precision it was given in; the group takes a cell with its metric";
    return problem + " to the precision it was given in; the group's setting" + (named.size() > 1 ? "s " : " ") +
           listed(named) + (named.size() > 1 ? " take " : " takes ") + a_cell(lattice::name_of(system));
  }
  if (gc.found && gc.system == cell.system) return "";
  std::vector<std::string> fitting;
  for (const auto& [name, sc] : classed_settings(g.number))
    if (sc.found && sc.system == cell.system) fitting.push_back(name);
  const std::string which = fitting.empty()      ? ", which takes " + groups_of(cell.system)
                            : fitting.size() > 1 ? ", whose settings of it are " + listed(fitting)
                                                 : ", whose setting of it is " + listed(fitting);
  return "the space group " + group_name(g) + " does not fit " + a_cell(lattice::name_of(cell.system)) + which +
         "; the group takes " +
         (gc.found ? a_cell(lattice::name_of(gc.system)) : std::string("a triclinic cell with its metric"));
}

// Keeps the rows whose 2θ, in degrees, is from `least` to `most`, as
// computed or as written to six digits; one without six digits where the
// range reaches 180.
void within_two_theta(reflections::List& list, double lambda, double least, double most) {
  const auto within = [&](double angle) { return least <= angle && angle <= most; };
  std::size_t kept = 0;
  for (const reflections::Reflection& r : list.rows) {
    const double angle = reflections::two_theta(lambda, r.d, reflections::d_error(r));
    if (std::isnan(angle) ? most == 180 : within(angle) || within(std::strtod(text(angle).c_str(), nullptr)))
      list.rows[kept++] = r;
  }
  list.rows.resize(kept);
}

// Writes `text` to the file `path`: "" where it is written, else the
// diagnostic "PATH: cannot write the file: REASON", on one line.
std::string write_file(const char* path, const std::string& text) {
  errno = 0;
  std::FILE* file = std::fopen(path, "wb");
  int error = errno;
  if (file) {
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    if (!written) error = errno;
    if (std::fclose(file) != 0 && written) written = false, error = errno;
    if (written) return "";
  }
  std::string problem = std::string(path) + ": cannot write the file: " +
                        (error != 0 ? std::generic_category().message(error) : std::string("the write failed"));
  one_line(problem);
  return problem;
}

}  // namespace

int run_list(const ListOptions& o, const Cell& cell, const CrystalList* crystal, bool tsv, bool header, bool in_radians, std::ostream& out,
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
  // The 2θ range: the list to the d of its end, and the rows within it.
  double least_angle = 0, most_angle = 180;
  if (o.two_theta) {
    if (std::isnan(lambda))
      return usage("--two-theta is a range of 2theta: give --wavelength or --energy with it");
    const std::string typed = o.two_theta;
    const std::size_t comma = typed.find(',');
    const bool read = comma != std::string::npos && read_decimal(typed.substr(0, comma), least_angle) == Reading::number &&
                      read_decimal(typed.substr(comma + 1), most_angle) == Reading::number;
    if (!read || !(0 <= least_angle && least_angle <= most_angle && most_angle <= 180))
      return usage("the 2theta range " + quoted(typed) +
                   " is not MIN,MAX in degrees, 0 <= MIN <= MAX <= 180, as in --two-theta 20,80");
  }
  double fwhm = std::nan("");
  if (o.svg && std::strcmp(o.svg, "-") == 0)
    return usage("--svg - would draw on standard output, where the rows go: give the drawing a file name");
  if (o.fwhm) {
    if (!o.svg) return usage("--fwhm is the width of the drawing's peaks: give --svg FILE with it");
    if (std::isnan(lambda)) return usage("--fwhm draws peaks in 2theta: give --wavelength or --energy with it");
    fwhm = positive(o.fwhm);
    if (std::isnan(fwhm))
      return usage("the width " + quoted(o.fwhm) + " is not a positive number of degrees" + not_decimal_note(o.fwhm));
  }
  double D = std::isnan(lambda) ? std::nan("") : lambda / 2;
  if (o.dmin) {
    D = positive(o.dmin);
    if (std::isnan(D)) return usage("the least d " + quoted(o.dmin) + " is not a positive number of Angstrom" +
                                          not_decimal_note(o.dmin));
    // What lies below λ/2 is out of reach.
    if (!std::isnan(lambda)) D = std::max(D, lambda / 2);
  }
  const auto no_angle = [&] {
    err << "xtalcalc: no reflection has 2theta from " << text(least_angle) << " to " << text(most_angle)
        << " degrees with the wavelength " << text(lambda) << " Angstrom"
        << (o.dmin ? " and d of at least " + text(positive(o.dmin)) + " Angstrom" : "") << '\n';
    return 1;
  };
  // Below the d of MAX by a little: the rows at MAX are decided by their 2θ.
  if (0 < most_angle && most_angle < 180) D = std::max(D, lambda / (2 * std::sin(radians(most_angle) / 2)) * (1 - 1e-6));
  const std::string this_cell = a_cell(lattice::name_of(cell.system));
  reflections::Group group;
  if (crystal && o.space_group)
    return usage("the CIF gives the space group, " + group_name(crystal->group) + ": leave out --space-group");
  if (crystal) group = crystal->group;
  const bool grouped = o.space_group || crystal;
  if (grouped) {
    if (!crystal && !reflections::read_group(o.space_group, degrees(cell.alpha), degrees(cell.gamma), group))
      return usage("the symbol " + quoted(o.space_group) +
                   " names no space group: give its number, 1 to 230, its Hermann-Mauguin symbol, as P 21/c, "
                   "P121/c1, Fd-3m or R -3 c:H, or Hall: and its Hall symbol");
    const std::string problem = misfit(group, cell);
    if (!problem.empty()) return usage(problem);
    if (o.centering && !(std::strlen(o.centering) == 1 &&
                         char(std::toupper(static_cast<unsigned char>(o.centering[0]))) == group.centering))
      return usage("the centering " + quoted(o.centering) + " does not agree with the space group " +
                   group_name(group) + ", whose lattice is " +
                   (group.centering == '?' ? std::string("none of P, A, B, C, I, F and R")
                                           : std::string(1, group.centering)));
    const std::string laue = reflections::group_class(group).name;
    if (o.laue && laue != o.laue)
      return usage("the Laue class " + quoted(o.laue) + " does not agree with the space group " + group_name(group) +
                   ", whose Laue class is " + laue);
  }
  char centering = 'P';
  if (o.centering && !grouped) {
    const std::string typed = o.centering;
    centering = typed.size() == 1 ? char(std::toupper(static_cast<unsigned char>(typed[0]))) : '?';
    if (!reflections::centering_fits(cell.system, centering))
      return usage("the centering " + quoted(typed) + " does not fit " + this_cell + ", which takes " +
                   fitting(cell.system));
  }
  if (o.laue && !grouped) {
    const std::vector<std::string> fits = reflections::laue_classes(cell.system, centering);
    if (std::find(fits.begin(), fits.end(), std::string(o.laue)) == fits.end())
      return usage("the Laue class " + quoted(o.laue) + " does not fit " + this_cell +
                   (centering == 'P' ? "" : std::string(" with ") + centering + " centering") + ", which takes " +
                   joined(fits));
  }

  if (most_angle == 0) return no_angle();
  const auto list_to = [&](double least) {
    return grouped ? reflections::list(cell, group, least) : reflections::list(cell, centering, least, o.laue);
  };
  const auto refused = [&](const reflections::List& l) {
    err << "xtalcalc: " << l.problem << '\n';
    return l.too_thin ? 1 : 2;
  };
  // As grep selects no line: status 1, and what the cell would list.
  const auto nothing_listed = [&] {
    const bool by_lambda = !std::isnan(lambda) && !(o.dmin && positive(o.dmin) > lambda / 2);
    const std::string wavelength = "the wavelength " + text(lambda) + " Angstrom";
    err << "xtalcalc: "
        << (!by_lambda ? "no reflection has d of at least " + text(D) + " Angstrom"
                       : "no reflection lies within reach of " +
                             (o.energy ? text(positive(o.energy)) + " keV, " + wavelength : wavelength) +
                             ", which needs d of at least " + text(lambda / 2) + " Angstrom");
    const double largest = largest_d(list_to, D);
    if (!std::isnan(largest)) err << ": the largest d of this cell is " << text(largest) << " Angstrom";
    err << '\n';
    return 1;
  };
  const auto written_out = [&](const reflections::Written& written) {
    if (!written.problem.empty()) {
      err << "xtalcalc: " << written.problem << '\n';
      return 2;
    }
    return 0;
  };
  const auto without_two_theta = [&](const reflections::Written& written) {
    if (written.without_two_theta == 0) return 0;
    err << "xtalcalc: 2theta is nan in " << written.without_two_theta << " row"
        << (written.without_two_theta > 1 ? "s" : "")
        << ": so near 180 degrees, or for a d of so few digits, it has no six digits\n";
    return 1;
  };
  const bool with_atoms = crystal && !crystal->sites.empty();
  if (!with_atoms && !o.svg && !o.two_theta && cell.near.empty()) {
    // Nothing asks for the whole list, as atoms, a drawing, a 2θ range and
    // a cell near flat (its rows checked against its near cells) do: its
    // rows are written as they are found.
    reflections::Listing listing(out, lambda, tsv, in_radians, tsv && header);
    std::size_t listed = 0;
    const reflections::Take take = [&](const reflections::Reflection* first, const reflections::Reflection* last) {
      // What lies below λ/2 is out of reach, at the end of the list.
      const reflections::Reflection* end = first;
      while (end != last && !(lambda > 2 * end->d)) ++end;
      listing.rows(first, end);
      listed += std::size_t(end - first);
      return end == last && !listing.lost();
    };
    const reflections::List list = grouped ? reflections::list(cell, group, D, take)
                                           : reflections::list(cell, centering, D, o.laue, take);
    if (!list.problem.empty()) return refused(list);
    if (listed == 0) return nothing_listed();
    const reflections::Written written = listing.finish();
    if (const int status = written_out(written)) return status;
    return without_two_theta(written);
  }
  reflections::List list = list_to(D);
  if (!list.problem.empty()) return refused(list);
  if (!steady_rows(cell, list)) {
    err << "xtalcalc: the cell is too thin for six digits of d\n";
    return 1;
  }
  if (!std::isnan(lambda)) reflections::drop_unreachable(list, lambda);
  if (o.two_theta) {
    within_two_theta(list, lambda, least_angle, most_angle);
    if (list.rows.empty()) return no_angle();
  }
  if (list.rows.empty()) return nothing_listed();
  crystal::Intensities intensities;
  if (with_atoms) {
    const crystal::Structure structure = crystal::structure(crystal->sites, group, cell);
    if (!structure.problem.empty()) return usage(crystal->name + ": " + structure.problem);
    intensities = crystal::intensities(structure, list, lambda);
  }
  // The columns |F| and I, where the crystal has them.
  const double* f = with_atoms ? intensities.f.data() : nullptr;
  const double* i = with_atoms && !intensities.i.empty() ? intensities.i.data() : nullptr;
  const reflections::Written written = reflections::write(out, list, lambda, tsv, in_radians, tsv && header, f, i);
  if (const int status = written_out(written)) return status;
  if (o.svg) {
    reflections::Pattern pattern = reflections::pattern_of(list, lambda, o.title ? o.title : "", i);
    pattern.fwhm = fwhm;
    const std::string problem = write_file(o.svg, reflections::svg(pattern));
    if (!problem.empty()) return usage(problem);
  }
  if (const int status = without_two_theta(written)) return status;
  if (intensities.without_digits > 0) {
    err << "xtalcalc: |F| or I is nan in " << intensities.without_digits << " row"
        << (intensities.without_digits > 1 ? "s" : "")
        << ": the atoms' terms so nearly cancel, or so exceed the range of numbers, that it has no six digits\n";
    return 1;
  }
  return 0;
}

}  // namespace xtalcalc::cli

#include "cli/cif.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/cell.hpp"
#include "format/typed.hpp"

// After the program's own headers: on Windows gemmi includes <windows.h>,
// whose macros (near, far, min, max) they would not survive.
#ifdef XTALCALC_CIF
#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>
#endif

namespace xtalcalc::cli {

#ifndef XTALCALC_CIF

bool cif_available() { return false; }

CifReading read_cif(const std::string&, std::istream&, const ReadFailure&, const char*) {
  CifReading r;
  r.grave = 2;
  r.problem = "--cif is not available: this xtalcalc was built without gemmi's CIF reader";
  return r;
}

#else

namespace {

namespace cif = gemmi::cif;

// Thrown for a CIF that cannot be used, with the reason.
struct Unusable {
  std::string why;
};

// A number as a CIF writes it, with its standard uncertainty in parentheses
// where it has one, as 5.43088(5); `tolerance` is the precision given: the
// uncertainty, or half a unit of the last digit written where none is.
struct Number {
  std::string text;  // as written, unquoted
  double value = 0, tolerance = 0;
};

// The value of `tag` in the block, unquoted; empty where absent or null (? or .).
std::string value_of(cif::Block& b, const std::string& tag) {
  const std::string* v = b.find_value(tag);
  return v && !cif::is_null(*v) ? cif::as_string(*v) : std::string();
}

// The number `text` of `what`, or Unusable.
Number number(const std::string& text, const std::string& what) {
  Number n;
  n.text = text;
  std::string written = text, su;
  const std::size_t open = text.find('(');
  if (open != std::string::npos && open > 0 && open + 2 < text.size() && text.back() == ')' &&
      text.find_first_not_of("0123456789", open + 1) == text.size() - 1) {
    written = text.substr(0, open);
    su = text.substr(open + 1, text.size() - open - 2);
  }
  if (read_decimal(written, n.value) != Reading::number)
    throw Unusable{what + ", " + xtalcalc::quoted(text) + ", is not a number"};
  // One in the last digit written: every digit made 0 but the last, made 1.
  std::string unit = written;
  std::size_t last = unit.find_last_of("0123456789", unit.find_first_of("eE"));
  for (std::size_t i = 0; i < unit.size() && i <= last; ++i)
    if (unit[i] >= '0' && unit[i] <= '9') unit[i] = i == last ? '1' : '0';
  if (unit[0] == '-' || unit[0] == '+') unit.erase(0, 1);
  const double one = std::strtod(unit.c_str(), nullptr);
  n.tolerance = su.empty() ? one / 2 : one * std::strtod(su.c_str(), nullptr);
  return n;
}

bool same(const Number& x, const Number& y) { return std::fabs(x.value - y.value) <= x.tolerance + y.tolerance; }
bool is(const Number& x, double v) { return std::fabs(x.value - v) <= x.tolerance; }

const char* const cell_tags[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                                 "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
const char* const cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};

// The first value of the tags given, in that order, and which gave it.
std::string first_of(cif::Block& b, std::initializer_list<const char*> tags, std::string& tag) {
  for (const char* t : tags) {
    std::string v = value_of(b, t);
    if (!v.empty()) {
      tag = t;
      return v;
    }
  }
  return {};
}

// Whether gemmi may parse `text`, an operation or a Hall symbol: gemmi
// multiplies its integers unchecked, which overflows for long ones. Of those
// written, none is longer than a few characters and no integer has more than
// two digits; held to `longest_symbol` characters and three digits.
constexpr std::size_t longest_symbol = 80;
bool parsable(const std::string& text) {
  if (text.size() > longest_symbol) return false;
  std::size_t run = 0;
  for (char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run > 3) return false;
  }
  return true;
}

// The space group of the block: from its operations where it lists them,
// else from the Hall symbol, the H-M name or the number; P1 where none is
// given. A group found by its name or number in two settings, as the
// trigonal R groups, takes the one that the cell fits.
const gemmi::SpaceGroup* space_group(cif::Block& b, const Number (&p)[6]) {
  for (const char* tag : {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"}) {
    cif::Column ops = b.find_values(tag);
    if (!ops.item()) continue;
    std::vector<gemmi::Op> read;
    for (const std::string& v : ops) {
      if (cif::is_null(v)) continue;
      const std::string op = cif::as_string(v);
      try {
        if (!parsable(op)) throw std::invalid_argument(op);
        read.push_back(gemmi::parse_triplet(op));
      } catch (const std::exception&) {
        throw Unusable{"the symmetry operation " + xtalcalc::quoted(op) + " cannot be read"};
      }
    }
    if (read.empty()) continue;
    const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_ops(gemmi::split_centering_vectors(read));
    if (!sg) throw Unusable{"the symmetry operations of " + std::string(tag) + " are no space group that gemmi's table knows"};
    return sg;
  }
  std::string tag;
  const std::string hall = first_of(b, {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"}, tag);
  if (!hall.empty()) {
    const gemmi::SpaceGroup* sg = nullptr;
    try {
      if (!parsable(hall)) throw std::invalid_argument(hall);
      sg = gemmi::find_spacegroup_by_ops(gemmi::symops_from_hall(hall.c_str()));
    } catch (const std::exception&) {
      throw Unusable{"the Hall symbol " + xtalcalc::quoted(hall) + " cannot be read"};
    }
    if (!sg) throw Unusable{"the Hall symbol " + xtalcalc::quoted(hall) + " is no space group that gemmi's table knows"};
    return sg;
  }
  // gemmi takes the rhombohedral setting of an R group where gamma < 1.125 alpha.
  const double alpha = p[3].value, gamma = p[5].value;
  const std::string hm = first_of(b, {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"}, tag);
  if (!hm.empty()) {
    const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(hm, alpha, gamma);
    if (!sg) throw Unusable{"the space group " + xtalcalc::quoted(hm) + " is none that gemmi's table knows"};
    // Without a suffix, origin choice 2, as --space-group takes it.
    const gemmi::SpaceGroup* const end = std::end(gemmi::spacegroup_tables::main);
    if (hm.find(':') == std::string::npos && sg->ext == '1' && sg + 1 != end && sg[1].number == sg->number &&
        sg[1].ext == '2')
      ++sg;
    return sg;
  }
  const std::string number = first_of(b, {"_space_group_IT_number", "_symmetry_Int_Tables_number"}, tag);
  if (!number.empty()) {
    const int n = number.size() <= 3 && number.find_first_not_of("0123456789") == std::string::npos
                      ? std::atoi(number.c_str()) : 0;
    if (n < 1 || n > 230) throw Unusable{"the space group number " + xtalcalc::quoted(number) + " is none of 1 to 230"};
    // The standard setting, origin choice 2 where there are two; an R group
    // on the axes that the cell has.
    for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
      if (sg.number == n && sg.is_reference_setting())
        return sg.ext == 'H' ? gemmi::find_spacegroup_by_name(sg.hm, alpha, gamma) : &sg;
  }
  return &gemmi::get_spacegroup_p1();
}

// The cell of the group's crystal system in the form --cell takes, where the
// cell has the system's metric to the precision given.
std::string cell_form(const gemmi::SpaceGroup& sg, const Number (&p)[6]) {
  const std::string group = "the space group " + xtalcalc::quoted(sg.xhm());
  const auto need = [&](bool holds, const char* system, const std::string& what) {
    if (!holds)
      throw Unusable{group + " is " + system + ", and the cell has not " + what + " to the precision given"};
  };
  const auto all = [&](std::initializer_list<int> i) {
    std::string s;
    for (int k : i) s += " " + p[k].text;
    return s;
  };
  const bool right = is(p[3], 90) && is(p[4], 90) && is(p[5], 90);
  switch (sg.crystal_system()) {
    case gemmi::CrystalSystem::Triclinic: return "triclinic" + all({0, 1, 2, 3, 4, 5});
    case gemmi::CrystalSystem::Monoclinic:
      need(is(p[3], 90) + is(p[4], 90) + is(p[5], 90) >= 2, "monoclinic", "two right angles");
      // On another unique axis than b, as the triclinic cell.
      if (is(p[3], 90) && is(p[5], 90)) return "monoclinic" + all({0, 1, 2, 4});
      return "triclinic" + all({0, 1, 2, 3, 4, 5});
    case gemmi::CrystalSystem::Orthorhombic:
      need(right, "orthorhombic", "alpha = beta = gamma = 90");
      return "orthorhombic" + all({0, 1, 2});
    case gemmi::CrystalSystem::Tetragonal:
      need(right, "tetragonal", "alpha = beta = gamma = 90");
      need(same(p[0], p[1]), "tetragonal", "a = b");
      return "tetragonal" + all({0, 2});
    case gemmi::CrystalSystem::Trigonal:
      if (sg.ext == 'R') {
        need(same(p[0], p[1]) && same(p[1], p[2]), "rhombohedral", "a = b = c");
        need(same(p[3], p[4]) && same(p[4], p[5]), "rhombohedral", "alpha = beta = gamma");
        return "rhombohedral" + all({0, 3});
      }
      [[fallthrough]];
    case gemmi::CrystalSystem::Hexagonal:
      need(is(p[3], 90) && is(p[4], 90) && is(p[5], 120), "hexagonal", "alpha = beta = 90 and gamma = 120");
      need(same(p[0], p[1]), "hexagonal", "a = b");
      return "hexagonal" + all({0, 2});
    case gemmi::CrystalSystem::Cubic:
      need(right, "cubic", "alpha = beta = gamma = 90");
      need(same(p[0], p[1]) && same(p[1], p[2]), "cubic", "a = b = c");
      return "cubic" + all({0});
  }
  return "triclinic" + all({0, 1, 2, 3, 4, 5});
}

// The element of a label, as Si of Si1 and O of O2a: a capital letter and
// the small letter after it, if any.
std::string type_of(const std::string& label) {
  if (label.empty() || !(label[0] >= 'A' && label[0] <= 'Z')) return "";
  return label.substr(0, label.size() > 1 && label[1] >= 'a' && label[1] <= 'z' ? 2 : 1);
}

// The atom sites, with their aniso U where the loop gives them.
std::vector<Site> sites(cif::Block& b) {
  std::vector<Site> found;
  cif::Table t = b.find("_atom_site_", {"label", "?type_symbol", "?fract_x", "?fract_y", "?fract_z", "?occupancy",
                                        "?U_iso_or_equiv", "?B_iso_or_equiv"});
  if (!t.ok()) {
    if (b.find_values("_atom_site_fract_x").item()) throw Unusable{"the atom sites have no _atom_site_label"};
    return found;
  }
  const char* const axes[] = {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
  for (cif::Table::Row row : t) {
    Site s;
    s.label = cif::as_string(row[0]);
    const std::string site = "the site " + xtalcalc::quoted(s.label);
    s.type = row.has2(1) ? cif::as_string(row[1]) : type_of(s.label);
    if (s.type.empty()) throw Unusable{site + " has no _atom_site_type_symbol, and its label names no element"};
    double* xyz[] = {&s.x, &s.y, &s.z};
    for (int i = 0; i < 3; ++i) {
      if (!row.has2(2 + i)) throw Unusable{site + " has no " + axes[i]};
      *xyz[i] = number(cif::as_string(row[2 + i]), site + "'s " + axes[i]).value;
    }
    if (row.has2(5)) s.occupancy = number(cif::as_string(row[5]), site + "'s _atom_site_occupancy").value;
    s.u_iso = std::nan("");
    if (row.has2(6))
      s.u_iso = number(cif::as_string(row[6]), site + "'s _atom_site_U_iso_or_equiv").value;
    else if (row.has2(7))
      s.u_iso = number(cif::as_string(row[7]), site + "'s _atom_site_B_iso_or_equiv").value / (8 * pi * pi);
    found.push_back(s);
  }
  cif::Table aniso =
      b.find("_atom_site_aniso_", {"label", "?U_11", "?U_22", "?U_33", "?U_12", "?U_13", "?U_23"});
  const char* const u[] = {"U_11", "U_22", "U_33", "U_12", "U_13", "U_23"};
  for (cif::Table::Row row : aniso) {
    const std::string label = cif::as_string(row[0]);
    Site* s = nullptr;
    for (Site& f : found)
      if (f.label == label) s = &f;
    if (!s) throw Unusable{"the aniso U of " + xtalcalc::quoted(label) + " is of no atom site"};
    s->aniso = true;
    for (int i = 0; i < 6; ++i)
      s->u[i] = row.has2(1 + i) ? number(cif::as_string(row[1 + i]), "the _atom_site_aniso_" + std::string(u[i]) +
                                                                          " of " + xtalcalc::quoted(label)).value
                                : std::nan("");
  }
  return found;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The crystal of the block named, or of the first with a cell.
Crystal crystal(cif::Document& doc, const char* name) {
  cif::Block* b = nullptr;
  for (cif::Block& k : doc.blocks)
    if (name ? lower(k.name) == lower(name) : !value_of(k, cell_tags[0]).empty()) {
      b = &k;
      break;
    }
  if (!b && name) throw Unusable{"no data block is named " + xtalcalc::quoted(name)};
  if (!b) throw Unusable{"no data block has a cell (_cell_length_a)"};
  Number p[6];
  for (int i = 0; i < 6; ++i) {
    const std::string v = value_of(*b, cell_tags[i]);
    if (v.empty()) throw Unusable{"the data block " + xtalcalc::quoted(b->name) + " has no " + cell_tags[i]};
    p[i] = number(v, std::string("the cell's ") + cell_names[i] + " (" + cell_tags[i] + ")");
  }
  Crystal c;
  c.block = b->name;
  const gemmi::SpaceGroup* sg = space_group(*b, p);
  c.space_group = sg->xhm();
  c.cell = cell_form(*sg, p);
  c.sites = sites(*b);
  return c;
}

}  // namespace

bool cif_available() { return true; }

CifReading read_cif(const std::string& path, std::istream& in, const ReadFailure& failed, const char* block) {
  CifReading r;
  const bool standard = path == "-";
  const std::string name = standard ? "standard input" : path;
  std::string text;
  const auto fail = [&](std::string problem) {
    r.grave = 2;
    r.problem = std::move(problem);
    one_line(r.problem);
    return r;
  };
  if (standard) {
    int error = 0;
    try {
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& f) {
      error = read_error(f);
    }
    if (error == 0 && failed) error = failed();
    if (error != 0) return fail(cannot_read(error));
  } else {
    // A directory opens as a file where the C++ library reads through the C
    // library's FILE (libc++, MSVC), and then reads as empty.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
      return fail(name + ": cannot read the file: " + std::make_error_code(std::errc::is_a_directory).message());
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    const int error = errno;
    const std::string reason = error > 0 ? ": " + std::generic_category().message(error) : "";
    if (!file) return fail(name + ": cannot open the file" + reason);
    try {
      file.exceptions(std::ios::badbit);
      text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& f) {
      const int e = read_error(f);
      return fail(name + ": cannot read the file" + (e > 0 ? ": " + std::generic_category().message(e) : ""));
    }
  }
  try {
    cif::Document doc = cif::read_memory(text.data(), text.size(), name.c_str());
    r.crystal = crystal(doc, block);
  } catch (const Unusable& u) {
    r.grave = 2;
    r.problem = name + ": " + u.why;
  } catch (const std::exception& e) {  // the parser's, which begins with the name and the line
    r.grave = 2;
    r.problem = e.what();
  }
  one_line(r.problem);
  return r;
}

#endif

}  // namespace xtalcalc::cli

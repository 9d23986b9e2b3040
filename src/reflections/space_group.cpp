/*
 * Turns what was typed for a space group into the Group that the reflection lists use, and looks
 * up settings and numbers for a caller to show. read_group picks either an entry of gemmi's table
 * or the operations of a Hall symbol, and both end in from_operations, which copies them into
 * plain integers. The lookups at the end scan the same static table and keep no state.
 */
#include "reflections/space_group.hpp"

#include <cctype>
#include <exception>

#include <gemmi/symmetry.hpp>

namespace xtalcalc::reflections {

namespace {

// The group of the table's entry, or of the operations of a Hall symbol.
Group from_operations(const gemmi::GroupOps& ops, const gemmi::SpaceGroup* entry, const std::string& typed) {
  Group g;
  g.name = entry ? entry->xhm() : typed;
  g.number = entry ? entry->number : 0;
  g.system = entry ? entry->crystal_system_str() : "";
  g.laue = entry ? entry->laue_str() : "";
  const char centering = ops.find_centering();
  g.centering = centering == 'P' || centering == 'A' || centering == 'B' || centering == 'C' || centering == 'I' ||
                        centering == 'F' || centering == 'R'
                    ? centering
                    : '?';
  for (const gemmi::Op::Tran& t : ops.cen_ops)
    if (t[0] != 0 || t[1] != 0 || t[2] != 0) g.translations.push_back({t[0], t[1], t[2]});
  // sym_ops leaves out the products with the centering translations, which are held apart in
  // `translations`.
  for (const gemmi::Op& op : ops.sym_ops) {
    Group::Operation o{};
    bool identity = true;
    for (int i = 0; i < 3; ++i) {
      o.t[i] = op.tran[i];
      for (int j = 0; j < 3; ++j) {
        // gemmi scales rotations by DEN, so the division gives whole numbers; the swapped i and j
        // make the transpose.
        o.m[i][j] = op.rot[j][i] / gemmi::Op::DEN;  // on (h k l): h' = h R
        identity = identity && op.rot[j][i] == (i == j ? gemmi::Op::DEN : 0);
      }
    }
    if (!identity) g.operations.push_back(o);
  }
  return g;
}

// The table's setting with origin choice 2 where the symbol found is that
// of origin choice 1 without its suffix.
const gemmi::SpaceGroup* second_origin(const gemmi::SpaceGroup* sg) {
  const gemmi::SpaceGroup* const end = std::end(gemmi::spacegroup_tables::main);
  // This needs a pointer into the table itself, with choice 2 right after choice 1; the end is
  // tested before sg[1] is read.
  if (sg->ext == '1' && sg + 1 != end && sg[1].number == sg->number && sg[1].ext == '2') return sg + 1;
  return sg;
}

}  // namespace

// Returns false with `out` untouched when nothing matches, since `out` is assigned only once the
// group is built.
bool read_group(const std::string& typed, double alpha_degrees, double gamma_degrees, Group& out) {
  std::size_t at = 0;
  while (at < typed.size() && (typed[at] == ' ' || typed[at] == '\t')) ++at;
  std::string symbol = typed.substr(at);
  while (!symbol.empty() && (symbol.back() == ' ' || symbol.back() == '\t')) symbol.pop_back();
  if (symbol.empty()) return false;
  std::string lower;
  for (char c : symbol.substr(0, 5)) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "hall:") {
    try {
      const gemmi::GroupOps ops = gemmi::symops_from_hall(symbol.c_str() + 5);
      out = from_operations(ops, gemmi::find_spacegroup_by_ops(ops), symbol);
      return true;
    } catch (const std::exception&) {  // not a Hall symbol
      return false;
    }
  }
  const gemmi::SpaceGroup* sg = nullptr;
  if (symbol[0] >= '0' && symbol[0] <= '9') {
    int n = 0;
    for (char c : symbol) {
      // Testing n before each further digit keeps it from overflowing: it never passes 10 * 230 +
      // 9 = 2309, which the check after the loop refuses.
      if (c < '0' || c > '9' || n > 230) return false;
      n = 10 * n + (c - '0');
    }
    if (n < 1 || n > 230) return false;
    for (const gemmi::SpaceGroup& s : gemmi::spacegroup_tables::main)
      if (s.number == n && s.is_reference_setting()) {
        sg = &s;
        break;
      }
  } else {
    sg = gemmi::find_spacegroup_by_name(symbol, alpha_degrees, gamma_degrees);
    // A typed colon keeps the choice asked for: F d -3 m becomes F d -3 m:2, but F d -3 m:1 stays.
    if (sg && symbol.find(':') == std::string::npos) sg = second_origin(sg);
  }
  if (!sg) return false;
  out = from_operations(sg->operations(), sg, symbol);
  return true;
}

std::vector<std::string> settings_of(int number) {
  std::vector<std::string> names;
  for (const gemmi::SpaceGroup& s : gemmi::spacegroup_tables::main)
    if (s.number == number) names.push_back(s.xhm());
  return names;
}

std::string numbers_of(const std::string& system) {
  // gemmi counts these groups as trigonal, so they are found by their rhombohedral-axes entries
  // instead.
  if (system == "rhombohedral") {
    std::string list;
    for (const gemmi::SpaceGroup& s : gemmi::spacegroup_tables::main)
      if (s.ext == 'R') list += (list.empty() ? "" : ", ") + std::to_string(s.number);
    return list;
  }
  // First and last suffice because each system's numbers are consecutive, as cubic 195 to 230; an
  // unknown name gives "0 to 0".
  int first = 0, last = 0;
  for (int n = 1; n <= 230; ++n)
    if (gemmi::crystal_system_str(gemmi::crystal_system(gemmi::point_group(n))) == system) {
      if (first == 0) first = n;
      last = n;
    }
  return std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace xtalcalc::reflections

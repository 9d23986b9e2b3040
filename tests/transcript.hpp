// The fixed texts of a run, as the byte-for-byte example transcript in
// dialogue_test.cpp shows them, for building the expected output of others.
#ifndef XTALCALC_TESTS_TRANSCRIPT_HPP_
#define XTALCALC_TESTS_TRANSCRIPT_HPP_

#include <string>

namespace test {

const std::string head =
    "A program to calculate the spacing between the\n"
    "crystallographic (hkl) planes, angle between planes,\n"
    "and the angle between zones.\n\n"
    "Is the material:\n\n\t(1) Cubic\n\t(2) Tetragonal\n\t(3) Orthorhomic\n\t(4) Hexagonal\n"
    "\t(5) Rhombohedral\n\t(6) Monoclinic\n\t(7) Triclinic\nInput number (1-7):";
const std::string ask_a = "\nInput value for 'a' cell parameter:";
const std::string ask_b = "\nInput value for 'b' cell parameter:";
const std::string ask_c = "\nInput value for 'c' cell parameter:";
const std::string ask_alpha = "\nInput value for 'alpha' in degrees:";
const std::string ask_beta = "\nInput value for 'beta' in degrees:";
const std::string ask_gamma = "\nInput value for 'gamma' in degrees:";
const std::string menu =
    "\nDo you want to find:\n\t (1) the inter planar spacing, d"
    "\n\t (2) the angle between planes (h1 k1 l1) \n\t\t and (h2 l2 k2), or"
    "\n\t (3) the interzonal angle between zones \n\t\t (u1 v1 w1) and(u2 v2 w2)\n\nInput (1, 2, 3): ";
const std::string plane = "\nInput h, k, l of plane.\nh:\nk:\nl:";
const std::string planes =
    "\nInput h, k, l of plane 1.\nh1:\nk1:\nl1:\nInput h, k, l of plane 2.\nh2:\nk2:\nl2:";
const std::string zones =
    "\nInput u, v, w of zone 1.\nu1:\nv1:\nw1:\nInput u, v, w of plane 2.\nu2:\nv2:\nw2:";
const std::string refusal =
    " Please convert to hexagonal indices and use the hexagonal system\n for this calculation.\n";
const std::string cubic4 = "a = 4, b = 4, c = 4\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708";
const std::string no_cell = "a = 0, b = 0, c = 0\nalpha = 0, beta = 0, gamma = 0";

// Whether a run's output ends as every run must: the echo of the cell, its
// last value written as the stream writes a double, and no line end.
inline bool ends_with_echo(const std::string& out) {
  const std::string last = ", gamma = ";
  const std::size_t at = out.rfind(last);
  if (at == std::string::npos || at + last.size() == out.size()) return false;
  return out.find_first_not_of("0123456789.+-einfa", at + last.size()) == std::string::npos;
}

// The output with the values of its result line, if it has one, as a run
// that fails shows them: nan. The output of a run that ends with a status
// other than 0 is its own image under this.
inline std::string with_nan_result(std::string out) {
  const auto replace = [&out](const std::string& before, const std::string& after) {
    const std::size_t at = out.find(before);
    if (at == std::string::npos) return;
    const std::size_t from = at + before.size(), to = out.find(after, from);
    if (to != std::string::npos) out.replace(from, to - from, "nan");
  };
  replace("\nthe d spacing is: ", " Angstroms\n");
  replace(" is: ", "radians,\n or ");
  replace("radians,\n or ", " degrees.\n");
  return out;
}

}  // namespace test

#endif

// A list's pattern drawn: one stick for each row, at its 2θ or its d and as
// tall as its height (the multiplicity, or an intensity), on axes with round
// ticks, the strongest rows labelled with their indices, and where a width is
// given the summed profile of Gaussian peaks over the sticks. The picture is
// one self-contained SVG 1.1 file: no external references, generic font
// families, numbers written without the locale, the same bytes for the same
// pattern.
#ifndef XTALCALC_REFLECTIONS_PATTERN_HPP_
#define XTALCALC_REFLECTIONS_PATTERN_HPP_

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "reflections/reflections.hpp"

namespace xtalcalc::reflections {

struct Stick {
  double x, height;  // a stick whose x is not finite is left out
  int h, k, l;
};

struct Pattern {
  std::string title;          // shown on top, as given (UTF-8)
  bool two_theta = true;      // x: 2θ in degrees, else d in Angstrom
  std::string height_name;    // the height axis's title: "I" or "multiplicity"
  std::vector<Stick> sticks;  // in any order
  // The full width at half maximum of each peak, degrees of 2θ; NaN for the
  // sticks alone. A pattern in d has no profile.
  double fwhm = std::numeric_limits<double>::quiet_NaN();
};

// The picture's size, and the box of the plot within it, in pixels; y grows
// downwards.
constexpr double picture_width = 800, picture_height = 480;
constexpr double plot_left = 72, plot_right = 780, plot_top = 48, plot_bottom = 420;

// The ranges of the axes, each from one round tick to another: x from
// x_low to x_high, the height from 0 to y_high.
struct Frame {
  double x_low, x_high, x_step;
  double y_high, y_step;
};
Frame frame(const Pattern& p);

// The profile's samples: at most this many, and the peaks that each sums
// lie within this many widths of it.
constexpr std::size_t most_samples = 4001;
constexpr double profile_reach = 5;
// Sticks within fwhm/merged of the first of them are one peak, at their mean
// x weighted by their heights: its top is then within 3e-4 of their sum
// (4 ln 2 (1/merged)^2 / 4), and a sample sums at most 2 profile_reach merged
// + 1 peaks.
constexpr double merged = 50;

// The summed profile at each x of `at` (sorted), each peak
// h exp(-4 ln 2 (x - x0)^2 / fwhm^2) as tall as its stick, from the peaks
// within profile_reach widths; 0 everywhere for a pattern without a profile.
std::vector<double> profile(const Pattern& p, const std::vector<double>& at);

// Where svg() samples the profile: every fwhm/10 from one end of the x axis to
// the other, or most_samples evenly; none without a profile.
std::vector<double> samples(const Pattern& p);

// The pattern of a list's rows: at 2θ for the wavelength `lambda`
// (Angstrom) as the list writes it, NaN where it writes nan, or at d where
// `lambda` is NaN; each as tall as its multiplicity or, where `intensities`
// is given, its I (a row whose I is NaN left out).
Pattern pattern_of(const List& list, double lambda, const std::string& title, const double* intensities = nullptr);

// The text of the SVG file.
std::string svg(const Pattern& p);

// `text` for XML character data or an attribute's value: & < > " ' as
// entities, malformed UTF-8 and characters that XML does not allow as
// U+FFFD, line ends and tabs as blanks.
std::string xml_escaped(const std::string& text);

// The longest title shown, in characters; a longer one is cut, with "…".
constexpr std::size_t longest_title = 100;

}  // namespace xtalcalc::reflections

#endif

// The drawing of a pattern: the SVG text is well formed and self-contained,
// its axes run between round ticks, the sticks stand where and as tall as
// given, the labels keep apart, the title is escaped, and the profile is the
// sum of its Gaussian peaks, sampled within its bounds.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "reflections/pattern.hpp"

namespace {

using xtalcalc::reflections::Frame;
using xtalcalc::reflections::Pattern;
using xtalcalc::reflections::Stick;
namespace r = xtalcalc::reflections;

// Why `text` is not well-formed XML as far as this drawing uses it (elements,
// quoted attributes, character data, the five entities, one declaration), or
// "" where it is.
std::string malformed(const std::string& text) {
  std::vector<std::string> open;
  std::size_t at = 0;
  if (text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0) != 0) return "no declaration first";
  at = text.find('\n') + 1;
  const std::regex tag(R"(<(/?)([a-z]+)((?:\s+[a-zA-Z:-]+="[^"<&]*(?:&(?:amp|lt|gt|quot|apos);[^"<&]*)*")*)\s*(/?)>)");
  while (at < text.size()) {
    if (text[at] == '<') {
      std::smatch m;
      const std::string rest = text.substr(at, text.find('>', at) + 1 - at);
      if (!std::regex_match(rest, m, tag)) return "a malformed tag: " + rest;
      if (m[1].length() > 0) {
        if (open.empty() || open.back() != m[2].str()) return "an end tag that closes nothing open: " + rest;
        open.pop_back();
      } else if (m[4].length() == 0) {
        open.push_back(m[2]);
      }
      at += rest.size();
    } else if (text[at] == '&') {
      if (!std::regex_match(text.substr(at, 8), std::regex("&(amp|lt|gt|quot|apos);.*")))
        return "a bare &: " + text.substr(at, 10);
      ++at;
    } else if (text[at] == '>') {
      return "a bare > in character data";
    } else {
      ++at;
    }
  }
  return open.empty() ? "" : "an element left open: " + open.back();
}

// The stick path's coordinates: one M x y V y' for each stick drawn.
std::vector<std::vector<double>> stick_lines(const std::string& svg) {
  const std::size_t from = svg.find("stroke=\"#1f3a93\"");
  const std::size_t d = svg.find("d=\"", from) + 3;
  const std::string path = svg.substr(d, svg.find('"', d) - d);
  std::vector<std::vector<double>> lines;
  const std::regex move(R"(M([0-9.]+) ([0-9.]+)V([0-9.]+))");
  for (auto it = std::sregex_iterator(path.begin(), path.end(), move); it != std::sregex_iterator(); ++it)
    lines.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
  return lines;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

Pattern of(std::vector<Stick> sticks, bool two_theta = true, double fwhm = std::nan("")) {
  Pattern p;
  p.title = "cubic 3.615";
  p.two_theta = two_theta;
  p.height_name = "multiplicity";
  p.sticks = std::move(sticks);
  p.fwhm = fwhm;
  return p;
}

// Copper's rows with Cu Ka1 as the list gives them, 2θ and multiplicity.
Pattern copper(double fwhm = std::nan("")) {
  return of({{43.3157, 8, 1, 1, 1}, {50.4479, 6, 2, 0, 0}, {74.1239, 12, 2, 2, 0}, {89.9345, 24, 3, 1, 1},
             {95.1442, 8, 2, 2, 2}, {116.929, 6, 4, 0, 0}, {136.494, 24, 3, 3, 1}, {144.697, 24, 4, 2, 0}},
            true, fwhm);
}

TEST(Drawing, PatternsOfEachKind) {
  struct Case {
    const char* why;
    Pattern pattern;
    Frame frame;            // x_low, x_high, x_step, y_high, y_step
    std::size_t sticks;     // drawn
    std::size_t labels;
    std::vector<std::string> holds;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"no rows (the list refuses them before): the axes of 2θ alone, 0 to 180", of({}), {0, 180, 20, 1.5, 0.5}, 0, 0,
       {"2\xCE\xB8 (\xC2\xB0)", ">180</text>", "d=\"M0 0\""}},
      {"one stick: the axis around it, 10% of its x on each side to round ticks of 2", of({{43.3, 8, 1, 1, 1}}),
       {38, 48, 1, 15, 5}, 1, 1, {">1 1 1</text>", ">38</text>", ">48</text>"}},
      {"copper: 2% of the span on each side, ticks of 20; the tallest 24 below 0.78 of the axis's 40",
       copper(), {40, 160, 20, 40, 10}, 8, 8, {">4 2 0</text>", ">3 3 1</text>", ">160</text>", ">40</text>"}},
      {"d without a wavelength, ticks of 0.05 written with two decimals, 1.90 among them; no profile for --fwhm",
       of({{2.08, 8, 1, 1, 1}}, false, 0.3), {1.85, 2.3, 0.05, 15, 5}, 1, 1,
       {"d (\xC3\x85)", ">1.90</text>", ">2.30</text>", ">1.85</text>"}},
      {"a stick whose x is nan (2θ near 180) is left out, and one of height 0 draws nothing",
       of({{30, 10, 1, 0, 0}, {nan, 50, 9, 9, 9}, {40, 0, 2, 0, 0}}), {28, 42, 2, 15, 5}, 1, 1, {">1 0 0</text>"}},
      {"negative indices", of({{30, 10, -1, 0, 2}}), {27, 33, 1, 15, 5}, 1, 1, {">-1 0 2</text>"}},
      {"2% of the span below 40.5 reaches 39.3, and the tick below it is 30", of({{40.5, 10, 1, 0, 0}, {100, 10, 1, 1, 0}}),
       {30, 110, 10, 15, 5}, 2, 2, {}},
      {"with a profile, 3 widths on each side", of({{30, 10, 1, 0, 0}, {31, 10, 1, 1, 0}}, true, 1), {27, 34, 1, 15, 5},
       2, 2, {}},
      {"d from 0 at least", of({{0.1, 10, 1, 0, 0}, {10, 10, 1, 1, 0}}, false), {0, 12, 2, 15, 5}, 2, 2, {}},
      {"2θ to 180 at most", of({{100, 10, 1, 0, 0}, {179.5, 10, 1, 1, 0}}), {90, 180, 10, 15, 5}, 2, 2, {">180</text>"}},
  };
  for (const Case& c : cases) {
    const std::string svg = r::svg(c.pattern);
    EXPECT_EQ(malformed(svg), "") << c.why;
    const Frame f = r::frame(c.pattern);
    EXPECT_DOUBLE_EQ(f.x_low, c.frame.x_low) << c.why;
    EXPECT_DOUBLE_EQ(f.x_high, c.frame.x_high) << c.why;
    EXPECT_DOUBLE_EQ(f.x_step, c.frame.x_step) << c.why;
    EXPECT_DOUBLE_EQ(f.y_high, c.frame.y_high) << c.why;
    EXPECT_DOUBLE_EQ(f.y_step, c.frame.y_step) << c.why;
    EXPECT_EQ(stick_lines(svg).size(), c.sticks) << c.why;
    EXPECT_EQ(count(svg, "rotate(-90)\">"), c.labels) << c.why;
    for (const std::string& h : c.holds) EXPECT_NE(svg.find(h), std::string::npos) << c.why << ": " << h;
    EXPECT_EQ(svg.find("href"), std::string::npos) << c.why;
    EXPECT_EQ(svg.find("url("), std::string::npos) << c.why;
    EXPECT_EQ(svg.find("<image"), std::string::npos) << c.why;
    const bool profiled = c.pattern.two_theta && !std::isnan(c.pattern.fwhm);
    EXPECT_EQ(svg.find("\"#c0392b\"") != std::string::npos, profiled) << c.why << ": the profile";
  }
}

// Each stick stands at its x on the axis and as tall as its height, to the
// tenth of a pixel the file gives.
TEST(Drawing, SticksWhereAndAsTallAsGiven) {
  const Pattern p = copper();
  const std::vector<std::vector<double>> lines = stick_lines(r::svg(p));
  ASSERT_EQ(lines.size(), p.sticks.size());
  const Frame f = r::frame(p);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Stick& s = p.sticks[i];
    EXPECT_NEAR(lines[i][0], r::plot_left + (s.x - f.x_low) / (f.x_high - f.x_low) * (r::plot_right - r::plot_left),
                0.05);
    EXPECT_EQ(lines[i][1], r::plot_bottom);
    EXPECT_NEAR(lines[i][2], r::plot_bottom - s.height / f.y_high * (r::plot_bottom - r::plot_top), 0.05);
  }
  // Copper's 311 at 89.9345 and 24 of 40: x = 72 + 49.9345/120 708, y = 420 - 0.6 372.
  EXPECT_EQ(lines[3], (std::vector<double>{366.6, 420, 196.8}));
}

// Ten labels at most, the tallest sticks first, none meeting another: of
// sticks 2 pixels apart only the taller is labelled.
TEST(Drawing, LabelsOfTheStrongestApart) {
  for (int n : {9, 10, 11, 12}) {
    std::vector<Stick> sticks;
    for (int i = 0; i < n; ++i) sticks.push_back({20.0 + 10 * i, 10.0 + i, i, 0, 0});
    const std::string svg = r::svg(of(sticks));
    EXPECT_EQ(count(svg, "rotate(-90)\">"), std::size_t(std::min(n, 10))) << n;
    // The weakest go unlabelled.
    EXPECT_EQ(svg.find(">0 0 0</text>") == std::string::npos, n > 10) << n;
    EXPECT_EQ(svg.find(">1 0 0</text>") == std::string::npos, n > 11) << n;
  }
  // The axis 15 to 45, 23.6 pixels a degree, heights to 15: the labels, 13
  // wide and 31 tall, meet 0.5 degrees apart (11.8 pixels), not 0.6 (14.2);
  // nor where the weaker's tip lies lower than the other's label's length
  // (12 against 10: 49.6 pixels).
  struct Pair {
    double gap, height;
    bool both;
  };
  for (const Pair c : {Pair{0.5, 11, false}, Pair{0.6, 11, true}, Pair{0.5, 12, true}}) {
    const std::string svg =
        r::svg(of({{30, 10, 1, 0, 0}, {30 + c.gap, c.height, 2, 0, 0}, {20, 1, 0, 0, 0}, {40, 1, 0, 0, 1}}));
    EXPECT_NE(svg.find(">2 0 0</text>"), std::string::npos) << c.gap;
    EXPECT_EQ(svg.find(">1 0 0</text>") != std::string::npos, c.both) << c.gap << " " << c.height;
  }
  // A weaker stick whose label stands clear above a stronger's, lifted by the
  // profile of the sticks about it, 5.9 pixels apart: both labelled.
  std::vector<Stick> lifted = {{20, 1, 0, 0, 1}, {40, 1, 0, 0, 2}, {30, 50, 1, 0, 0}, {30.25, 40, 2, 0, 0}};
  for (int i = 1; i <= 5; ++i) lifted.push_back({30.25 + 0.02 * (i - 3), 35, 3, 0, i});
  const std::string above = r::svg(of(lifted, true, 0.2));
  EXPECT_NE(above.find(">1 0 0</text>"), std::string::npos);
  EXPECT_NE(above.find(">2 0 0</text>"), std::string::npos);
  EXPECT_EQ(above.find(">3 0 1</text>"), std::string::npos);
  // A label of 14 characters fits below the title above the tallest stick, one of 15 not.
  for (const int l : {1000, 10000}) {
    const std::string text = "-1000 -1000 " + std::to_string(-l);
    const std::string svg = r::svg(of({{30, 78, -1000, -1000, -l}}));
    EXPECT_EQ(svg.find(">" + text + "</text>") != std::string::npos, text.size() <= 14) << text;
  }
}

// The title and the height's name as XML character data: the markup
// characters as entities, bytes that are not UTF-8 and control characters
// as U+FFFD, line ends as blanks; cut to 100 characters, the last "…".
TEST(Drawing, TitleEscaped) {
  struct Case {
    const char* why;
    std::string title;
    std::string shown;
  };
  const std::string replacement = "\xEF\xBF\xBD", ellipsis = "\xE2\x80\xA6";
  const Case cases[] = {
      {"markup", "a<b>&\"'c", "a&lt;b&gt;&amp;&quot;&apos;c"},
      {"an entity typed is escaped, not kept", "&amp;", "&amp;amp;"},
      {"UTF-8 kept: Å, 2θ, an emoji of four bytes", "\xC3\x85 2\xCE\xB8 \xF0\x9F\x98\x80", "\xC3\x85 2\xCE\xB8 \xF0\x9F\x98\x80"},
      {"a lone continuation byte, a cut sequence, Latin-1",
       "a\x80z \xCE z \xE9t\xE9", "a" + replacement + "z " + replacement + " z " + replacement + "t" + replacement},
      {"overlong, a surrogate, beyond U+10FFFF, U+FFFE",
       "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xEF\xBF\xBE",
       replacement + replacement + " " + replacement + replacement + replacement + " " + replacement + replacement +
           replacement + replacement + " " + replacement},
      {"the highest code point and the last before the surrogates kept", "\xF4\x8F\xBF\xBF\xED\x9F\xBF",
       "\xF4\x8F\xBF\xBF\xED\x9F\xBF"},
      {"line ends and a tab as blanks, other controls and NUL as U+FFFD", std::string("a\nb\r\tc\x01\x1F\x7F", 9) + '\0',
       "a b  c" + replacement + replacement + "\x7F" + replacement},
      {"U+FFFF; overlong of three and four bytes; no lead byte past F4", "\xEF\xBF\xBF \xE0\x9F\xBF \xF0\x8F\xBF\xBF \xF5\x80\x80\x80",
       replacement + " " + replacement + replacement + replacement + " " + replacement + replacement + replacement +
           replacement + " " + replacement + replacement + replacement + replacement},
      {"the least of three and four bytes kept", "\xE0\xA0\x80\xF0\x90\x80\x80", "\xE0\xA0\x80\xF0\x90\x80\x80"},
      {"100 characters shown whole", std::string(99, 'x') + "\xCE\xB8", std::string(99, 'x') + "\xCE\xB8"},
      {"101 cut to 99 and the ellipsis", std::string(101, 'x'), std::string(99, 'x') + ellipsis},
  };
  for (const Case& c : cases) {
    Pattern p = of({{30, 10, 1, 0, 0}});
    p.title = c.title;
    p.height_name = c.title;
    const std::string svg = r::svg(p);
    EXPECT_EQ(malformed(svg), "") << c.why;
    EXPECT_NE(svg.find("<title>" + c.shown + "</title>"), std::string::npos) << c.why;
    EXPECT_EQ(count(svg, ">" + c.shown + "</text>"), 2u) << c.why << ": the title and the height axis's";
  }
  EXPECT_EQ(r::xml_escaped(std::string(300, '<')).size(), 300 * 4u) << "xml_escaped cuts nothing";
}

// The same pattern gives the same bytes whatever the C locale says of the
// decimal point.
TEST(Drawing, SameBytesInAnyLocale) {
  const std::string before = r::svg(copper(0.3));
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", ""}) {
    if (!std::setlocale(LC_ALL, name)) continue;
    EXPECT_EQ(r::svg(copper(0.3)), before) << name;
  }
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(before.find(','), std::string::npos);
}

// The profile against mpmath: 100 at 30 and 50 at 30.3, W = 0.5, each peak
// h exp(-4 ln 2 ((x - x0)/W)^2), summed with mp.dps = 40.
TEST(Drawing, ProfileIsTheSumOfItsPeaks) {
  const Pattern p = of({{30, 100, 1, 0, 0}, {30.3, 50, 2, 0, 0}}, true, 0.5);
  const std::vector<double> at = {30, 30.15, 30.3, 31, 32.4};
  const double expected[] = {118.42836521613877, 116.87468694907498, 86.85673043227753, 0.21974602306098046,
                             2.872723211828585e-20};
  const std::vector<double> got = r::profile(p, at);
  for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(got[i] / expected[i], 1, 1e-12) << at[i];

  // The reach, 5 W: a peak 4.99 W away is summed (mpmath: 1.0406196439084968e-28 of 100), 5.01 W away not.
  const Pattern one = of({{30, 100, 1, 0, 0}}, true, 0.5);
  const std::vector<double> reach = r::profile(one, {30 - 5.01 * 0.5, 30 + 4.99 * 0.5, 30 + 5.01 * 0.5});
  EXPECT_EQ(reach[0], 0);
  EXPECT_NEAR(reach[1] / 1.0406196439084968e-28, 1, 1e-9);
  EXPECT_EQ(reach[2], 0);

  // Sticks closer than W/50 are one peak at their weighted mean: there the sum
  // of their heights exactly; at W/50 apart (1/32 of W = 25/16) two peaks,
  // whose sum at that mean is below 40.
  const double w = 1.5625, gap = w / 50;
  for (const double apart : {gap * 0.99, gap}) {
    const Pattern pair = of({{40, 10, 1, 0, 0}, {40 + apart, 30, 2, 0, 0}}, true, w);
    const double mean = (10 * 40 + 30 * (40 + apart)) / 40;
    const double top = r::profile(pair, {mean})[0];
    if (apart < gap)
      EXPECT_EQ(top, 40) << apart;
    else
      EXPECT_LT(top, 40 - 1e-6) << apart;
    EXPECT_GT(top, 40 * (1 - 3e-4)) << apart;
  }
  // Without a width, or for a pattern in d, no profile.
  EXPECT_EQ(r::profile(of({{30, 100, 1, 0, 0}}), {30})[0], 0);
  EXPECT_EQ(r::profile(of({{3, 100, 1, 0, 0}}, false, 0.5), {3})[0], 0);
  EXPECT_TRUE(r::samples(of({{3, 100, 1, 0, 0}}, false, 0.5)).empty());
}

// The profile is sampled every W/10 from one end of the axis to the other,
// but no more than 4001 times; the curve is one path in the file, its flat
// runs drawn by their ends, and the height axis reaches its top.
TEST(Drawing, ProfileSampledWithinItsBound) {
  // Copper with W = 0.3: the axis 40 to 160, ticks of 20.
  struct Case {
    double w;
    std::size_t samples;
  };
  // 120 degrees: every 0.03 at W = 0.3, 4001 samples at W = 0.3 exactly
  // (span/(W/10) = 4000 and the end), W/10 apart no more below it.
  for (const Case c : {Case{0.5, 2401}, Case{0.3, 4001}, Case{0.2999, 4001}, Case{0.01, 4001}, Case{1e-300, 4001}}) {
    const Pattern p = copper(c.w);
    const Frame f = r::frame(p);
    ASSERT_EQ(f.x_low, 40);
    ASSERT_EQ(f.x_high, 160);
    const std::vector<double> at = r::samples(p);
    ASSERT_EQ(at.size(), c.samples) << c.w;
    EXPECT_EQ(at.front(), 40);
    EXPECT_EQ(at.back(), 160);
    EXPECT_NEAR(at[1] - at[0], std::max(c.w / 10, 120.0 / 4000), 1e-9) << c.w;
    const std::string svg = r::svg(p);
    EXPECT_EQ(count(svg, "stroke=\"#c0392b\""), 1u) << c.w;
    EXPECT_EQ(malformed(svg), "") << c.w;
  }
  // Two peaks that overlap rise above their sticks: the axis takes the sum.
  const Pattern close = of({{30, 100, 1, 0, 0}, {30.3, 50, 2, 0, 0}}, true, 0.5);
  EXPECT_EQ(r::frame(close).y_high, 200);  // 118.4/0.78 = 151.8 in steps of 50
  EXPECT_EQ(r::frame(of({{30, 100, 1, 0, 0}, {30.3, 50, 2, 0, 0}})).y_high, 150);
  // The flat runs of the copper's profile between its peaks: far fewer points than samples.
  const std::string svg = r::svg(copper(0.3));
  const std::size_t from = svg.find("stroke=\"#c0392b\"");
  const std::string path = svg.substr(from, svg.find("/>", from) - from);
  EXPECT_LT(count(path, "L"), 1500u);
  EXPECT_GT(count(path, "L"), 8 * 2 * 10u);  // each peak's ±1 W at least, 20 samples
}

}  // namespace

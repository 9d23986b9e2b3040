/*
 * Makes a stick pattern from a list of reflections and draws it as an SVG picture. pattern_of()
 * gives each reflection a position, 2θ in degrees or d, and a height; layout() then chooses the
 * axes and samples the profile, a sum of Gaussians over the sticks. frame(), samples() and svg()
 * all go through layout(), so they agree on the axes and the sample points. Nothing is kept
 * between calls: each works the layout out anew from the pattern.
 */
#include "reflections/pattern.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "reflections/two_theta.hpp"

namespace xtalcalc::reflections {

namespace {

// The least of 1, 2 and 5 times a power of ten that is at least `raw`
// (positive), and the decimals its multiples are written with. The power is
// formed by exact multiplications (and one division), not by pow, so that
// it is the same double everywhere.
struct Step {
  double size;
  int decimals;
};
// Finds the power of ten at or below `raw`, then tries 1, 2 and 5 times it. For 0.03 the power is
// 0.01 and the step 0.05, with two decimals; for 16 the power is 10 and the step 20, with none.
Step round_step(double raw) {
  int exponent = 0;
  double up = 1, down = 1;  // 10^exponent: up, or 1/down below 1
  if (raw >= 1) {
    while (up * 10 <= raw && exponent < 300) up *= 10, ++exponent;
  } else {
    while (1 / down > raw && exponent > -300) down *= 10, --exponent;
  }
  const double power = exponent >= 0 ? up : 1 / down;
  for (int m : {1, 2, 5})
    if (m * power >= raw) return {m * power, std::max(0, -exponent)};
  // Past 5 the step is the next power of ten, which needs one decimal fewer: 0.07 gives 0.1 with
  // one decimal, not two.
  return {10 * power, std::max(0, -exponent - 1)};
}

// `v` with `decimals` decimals, rounded half away from zero, without the
// locale, and where `trim` without the zeros that end its decimals: "12.5",
// "-3", "0".
std::string fixed(double v, int decimals, bool trim = false) {
  // Works on the whole number of last-place units and then sets the point: 12.5 with one decimal
  // is 125, then "12.5". The sign is taken after rounding, so -0.04 to a tenth is not written with
  // a minus.
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long long n = std::llround(v * scale);
  std::string text = n < 0 ? "-" : "";
  // Negated as unsigned, since the least long long has no positive counterpart.
  const unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string digits = std::to_string(u);
  if (decimals > 0) {
    // Zeros in front leave a digit before the point: 0.05 with two decimals is "5", then "005",
    // then "0.05".
    if (digits.size() <= std::size_t(decimals)) digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    // Trimming stops at the point, so the zeros of the whole part stay: "10.0" becomes "10." and
    // then "10".
    digits.insert(digits.size() - std::size_t(decimals), 1, '.');
    while (trim && digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  return text + digits;
}

// A coordinate in pixels, to a tenth.
std::string px(double v) { return fixed(v, 1, true); }

// The code point of the UTF-8 sequence at `at`, and its size; U+FFFD of one
// byte where the sequence is malformed, overlong, a surrogate or beyond
// U+10FFFF.
char32_t decode(const std::string& s, std::size_t at, std::size_t& size) {
  // A byte past the end reads as 0, which is no continuation byte, so a sequence cut short by the
  // end counts as malformed.
  const auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const unsigned b = byte(0);
  size = 1;
  if (b < 0x80) return b;
  // The range of the second byte, narrowed below for four lead bytes: after E0 and F0 it shuts out
  // overlong forms, after ED surrogates, and after F4 what lies beyond U+10FFFF.
  unsigned n = 0, low = 0x80, high = 0xBF;
  char32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF) n = 1, c = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 2, c = b & 0x0F, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
  else if (b >= 0xF0 && b <= 0xF4) n = 3, c = b & 0x07, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
  else return 0xFFFD;
  for (unsigned i = 1; i <= n; ++i) {
    const unsigned next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0xFFFD;
    c = (c << 6) | (next & 0x3F);
  }
  // Set only on success; after a malformed lead byte the size stays 1, and the bytes behind it are
  // decoded afresh.
  size = n + 1;
  return c;
}

// Appends `c` as UTF-8, the reverse of decode(): U+03B8 becomes CE B8. It does not check `c`,
// which must be a valid code point.
void encode(char32_t c, std::string& to) {
  if (c < 0x80) {
    to += char(c);
  } else if (c < 0x800) {
    to += char(0xC0 | (c >> 6));
    to += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    to += char(0xE0 | (c >> 12));
    to += char(0x80 | ((c >> 6) & 0x3F));
    to += char(0x80 | (c & 0x3F));
  } else {
    to += char(0xF0 | (c >> 18));
    to += char(0x80 | ((c >> 12) & 0x3F));
    to += char(0x80 | ((c >> 6) & 0x3F));
    to += char(0x80 | (c & 0x3F));
  }
}

// The characters of `text` that XML allows, at most `most` of them (the
// last then "…").
std::vector<char32_t> characters(const std::string& text, std::size_t most) {
  // `most` must be at least 1, since the last character kept is overwritten. The cut is made on
  // code points before escaping, so it splits neither a UTF-8 sequence nor an entity.
  std::vector<char32_t> cs;
  for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
    char32_t c = decode(text, at, size);
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
    cs.push_back(c);
  }
  if (cs.size() > most) {
    cs.resize(most);
    cs.back() = 0x2026;
  }
  return cs;
}

std::string escaped(const std::vector<char32_t>& cs) {
  std::string to;
  for (char32_t c : cs) {
    switch (c) {
      case '&': to += "&amp;"; break;
      case '<': to += "&lt;"; break;
      case '>': to += "&gt;"; break;
      case '"': to += "&quot;"; break;
      case '\'': to += "&apos;"; break;
      default: encode(c, to);
    }
  }
  return to;
}

// The sticks that are drawn, sorted by x.
std::vector<Stick> finite_sticks(const Pattern& p) {
  // A NaN position would break the ordering that the sort relies on, so such sticks go first.
  // Sticks at the same x keep the order of the list.
  std::vector<Stick> s;
  for (const Stick& k : p.sticks)
    if (std::isfinite(k.x) && std::isfinite(k.height)) s.push_back(k);
  std::stable_sort(s.begin(), s.end(), [](const Stick& a, const Stick& b) { return a.x < b.x; });
  return s;
}

// The width divides in the profile, so it must be finite and above 0; a pattern over d has no
// profile.
bool with_profile(const Pattern& p) { return p.two_theta && std::isfinite(p.fwhm) && p.fwhm > 0; }

// The axes and, with a profile, its samples.
struct Layout {
  Frame frame;
  int x_decimals = 0, y_decimals = 0;
  std::vector<Stick> sticks;
  std::vector<double> at, values;  // the profile's samples
};

// Pads the range of the sticks, limits it, and widens it to whole steps. Sticks from 20 to 80
// without a profile give 18.8 to 81.2, a step of 10 (from 6.24) and an axis from 10 to 90.
Layout layout(const Pattern& p) {
  Layout l;
  l.sticks = finite_sticks(p);
  const bool profiled = with_profile(p);
  double lo = 0, hi = p.two_theta ? 180 : 5;  // without sticks
  if (!l.sticks.empty()) {
    lo = l.sticks.front().x, hi = l.sticks.back().x;
    double pad = 0.02 * (hi - lo);
    if (profiled) pad = std::max(pad, 3 * p.fwhm);
    // A single position has no extent to pad by, so the pad comes from the position itself.
    if (pad == 0) pad = std::max(0.1 * std::fabs(lo), 1e-3);
    lo -= pad, hi += pad;
  }
  lo = std::max(lo, 0.0);
  if (p.two_theta) hi = std::min(hi, 180.0);
  // Keeps the range above zero, as round_step() and the scaling in svg() need.
  if (!(hi > lo)) hi = lo + 1;
  const Step x = round_step((hi - lo) / 10);
  l.frame.x_step = x.size;
  l.x_decimals = x.decimals;
  l.frame.x_low = std::floor(lo / x.size) * x.size;
  l.frame.x_high = std::ceil(hi / x.size) * x.size;

  double top = 0;
  for (const Stick& k : l.sticks) top = std::max(top, k.height);
  if (profiled) {
    const double span = l.frame.x_high - l.frame.x_low;
    // A sample every tenth of the width, as many as most_samples allows.
    const double wanted = std::floor(span / (p.fwhm / 10)) + 1;
    // Compared as a double before the conversion, which a huge count would overflow. At least two
    // samples keep n - 1 from being zero. A span of 80 and a width of 5 ask for 161.
    const std::size_t n = wanted >= double(most_samples) ? most_samples : std::max<std::size_t>(std::size_t(wanted), 2);
    l.at.resize(n);
    for (std::size_t i = 0; i < n; ++i) l.at[i] = l.frame.x_low + span * double(i) / double(n - 1);
    l.values = profile(p, l.at);
    // Overlapping peaks can add up to more than the tallest stick.
    for (double v : l.values) top = std::max(top, v);
  }
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  // Room above the tallest for its label.
  const Step y = round_step(top / 0.78 / 5);
  l.frame.y_step = y.size;
  l.y_decimals = y.decimals;
  // A top of 10 asks for 12.8, which gives a step of 5 and an axis up to 15.
  l.frame.y_high = std::ceil(top / 0.78 / y.size) * y.size;
  return l;
}

// A label's area in pixels, y growing downwards, so `top` is the smaller number. Boxes that only
// touch do not meet.
struct Box {
  double left, right, top, bottom;
  bool meets(const Box& b) const { return left < b.right && b.left < right && top < b.bottom && b.top < bottom; }
};

const char* const font = "font-family=\"sans-serif\"";

}  // namespace

Frame frame(const Pattern& p) { return layout(p).frame; }

std::vector<double> samples(const Pattern& p) { return layout(p).at; }

// Merges close sticks into bins, then adds at each point the Gaussians of the bins within reach.
// `at` must ascend, because `first` only moves forward. Without a profile the values are zeros.
std::vector<double> profile(const Pattern& p, const std::vector<double>& at) {
  std::vector<double> values(at.size(), 0.0);
  if (!with_profile(p)) return values;
  const double w = p.fwhm;
  // Sticks closer than w/50 summed as one.
  struct Bin {
    double x, height;
  };
  std::vector<Bin> bins;
  const std::vector<Stick> sticks = finite_sticks(p);
  for (std::size_t i = 0; i < sticks.size();) {
    const double start = sticks[i].x;
    double sum = 0, weighted = 0, plain = 0;
    std::size_t j = i;
    // Measured from the bin's first stick, not from the neighbour, so a long chain of close sticks
    // cannot run into one bin.
    for (; j < sticks.size() && sticks[j].x - start < w / merged; ++j) {
      sum += sticks[j].height;
      weighted += sticks[j].height * sticks[j].x;
      plain += sticks[j].x;
    }
    // The bin sits at the mean weighted by height: heights 1 at 20.00 and 3 at 20.01 give 4 at
    // 20.0075. Where the heights sum to zero the plain mean avoids dividing by it.
    bins.push_back({sum > 0 ? weighted / sum : plain / double(j - i), sum});
    i = j;
  }
  // With this factor the curve falls to half at half the width from its centre: 4 ln 2 times 1/4
  // is ln 2.
  const double k = 4 * std::log(2.0);
  const double reach = profile_reach * w;
  std::size_t first = 0;
  for (std::size_t s = 0; s < at.size(); ++s) {
    while (first < bins.size() && bins[first].x < at[s] - reach) ++first;
    double sum = 0;
    for (std::size_t b = first; b < bins.size() && bins[b].x <= at[s] + reach; ++b) {
      const double u = (at[s] - bins[b].x) / w;
      sum += bins[b].height * std::exp(-k * u * u);
    }
    values[s] = sum;
  }
  return values;
}

// `intensities`, where given, holds a value for each row of the list; without it the multiplicity
// is the height. A row whose intensity is NaN is left out, while one without a 2θ stays as a stick
// that finite_sticks() later drops.
Pattern pattern_of(const List& list, double lambda, const std::string& title, const double* intensities) {
  Pattern p;
  p.title = title;
  p.two_theta = !std::isnan(lambda);
  p.height_name = intensities ? "I" : "multiplicity";
  p.sticks.reserve(list.rows.size());
  for (std::size_t n = 0; n < list.rows.size(); ++n) {
    const Reflection& r = list.rows[n];
    const double height = intensities ? intensities[n] : double(r.multiplicity);
    if (std::isnan(height)) continue;
    p.sticks.push_back({p.two_theta ? two_theta(lambda, r.d, d_error(r), false) : r.d, height, r.h, r.k, r.l});
  }
  return p;
}

std::string xml_escaped(const std::string& text) { return escaped(characters(text, std::string::npos)); }

std::string svg(const Pattern& p) {
  const Layout l = layout(p);
  const Frame& f = l.frame;
  // Map axis values to pixels; heights are taken from the bottom, since y grows downwards in SVG.
  const auto x_of = [&](double x) { return plot_left + (x - f.x_low) / (f.x_high - f.x_low) * (plot_right - plot_left); };
  const auto y_of = [&](double y) { return plot_bottom - y / f.y_high * (plot_bottom - plot_top); };

  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + px(picture_width) + "\" height=\"" +
      px(picture_height) + "\" viewBox=\"0 0 " + px(picture_width) + " " + px(picture_height) + "\">\n";
  const std::string title = escaped(characters(p.title, longest_title));
  s += "<title>" + title + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += "<text x=\"" + px(picture_width / 2) + "\" y=\"30\" text-anchor=\"middle\" " + font + " font-size=\"16\">" +
       title + "</text>\n";

  // The axes and their ticks.
  s += "<path fill=\"none\" stroke=\"black\" stroke-width=\"1\" d=\"M" + px(plot_left) + " " + px(plot_top) + "V" +
       px(plot_bottom) + "H" + px(plot_right);
  // Gathered apart, because the path's attribute is still open while the ticks are added to it.
  std::string labels;
  // Ticks are counted as whole multiples of the step, so rounding errors do not add up along the
  // axis.
  const long long x_first = std::llround(f.x_low / f.x_step), x_last = std::llround(f.x_high / f.x_step);
  for (long long i = x_first; i <= x_last; ++i) {
    const double x = double(i) * f.x_step, at = x_of(x);
    s += "M" + px(at) + " " + px(plot_bottom) + "v5";
    labels += "<text x=\"" + px(at) + "\" y=\"" + px(plot_bottom + 19) + "\">" + fixed(x, l.x_decimals) + "</text>\n";
  }
  const long long y_last = std::llround(f.y_high / f.y_step);
  for (long long i = 0; i <= y_last; ++i) {
    const double y = double(i) * f.y_step, at = y_of(y);
    s += "M" + px(plot_left) + " " + px(at) + "h-5";
    labels += "<text x=\"" + px(plot_left - 8) + "\" y=\"" + px(at + 4) + "\" text-anchor=\"end\">" +
              fixed(y, l.y_decimals) + "</text>\n";
  }
  s += "\"/>\n<g " + std::string(font) + " font-size=\"12\" text-anchor=\"middle\">\n" + labels;
  s += "<text x=\"" + px((plot_left + plot_right) / 2) + "\" y=\"" + px(plot_bottom + 44) + "\" font-size=\"14\">" +
       (p.two_theta ? "2\xCE\xB8 (\xC2\xB0)" : "d (\xC3\x85)") + "</text>\n";
  s += "<text transform=\"translate(20 " + px((plot_top + plot_bottom) / 2) + ") rotate(-90)\" font-size=\"14\">" +
       escaped(characters(p.height_name, longest_title)) + "</text>\n</g>\n";

  // The profile, one path under the sticks; of each run of points at the same height only its
  // ends.
  if (!l.at.empty()) {
    std::vector<std::string> xs(l.at.size()), ys(l.at.size());
    for (std::size_t i = 0; i < l.at.size(); ++i) xs[i] = px(x_of(l.at[i])), ys[i] = px(y_of(l.values[i]));
    s += "<path fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1.2\" d=\"M" + xs[0] + " " + ys[0];
    for (std::size_t i = 1; i < xs.size(); ++i) {
      // Heights are compared as written, to a tenth of a pixel, so nearly flat stretches shrink
      // too. The last point is always kept.
      if (i + 1 < xs.size() && ys[i] == ys[i - 1] && ys[i] == ys[i + 1]) continue;
      s += "L" + xs[i] + " " + ys[i];
    }
    s += "\"/>\n";
  }

  // The sticks, one path.
  s += "<path fill=\"none\" stroke=\"#1f3a93\" stroke-width=\"2\" d=\"";
  bool any = false;
  for (const Stick& k : l.sticks) {
    if (!(k.height > 0)) continue;
    s += "M" + px(x_of(k.x)) + " " + px(plot_bottom) + "V" + px(y_of(k.height));
    any = true;
  }
  // A move that draws nothing, so the path data is not empty.
  if (!any) s += "M0 0";
  s += "\"/>\n";

  // The indices of the strongest, each above its stick or its peak, rotated;
  // a label that would meet one already placed, or the title, is left out.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < l.sticks.size(); ++i)
    if (l.sticks[i].height > 0) order.push_back(i);
  const std::size_t looked_at = std::min<std::size_t>(order.size(), 40);
  std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(looked_at), order.end(),
                    [&](std::size_t a, std::size_t b) {
                      // Equal heights go by position, since partial_sort alone does not fix their
                      // order.
                      return l.sticks[a].height != l.sticks[b].height ? l.sticks[a].height > l.sticks[b].height : a < b;
                    });
  std::vector<Box> placed;
  s += "<g " + std::string(font) + " font-size=\"11\" fill=\"#333333\">\n";
  for (std::size_t n = 0; n < looked_at && placed.size() < 10; ++n) {
    const Stick& k = l.sticks[order[n]];
    double height = k.height;
    // Neighbouring peaks can lift the curve above the stick, and the label must clear both.
    if (!l.at.empty()) height = std::max(height, profile(p, {k.x})[0]);
    const std::string text = std::to_string(k.h) + " " + std::to_string(k.k) + " " + std::to_string(k.l);
    const double x = x_of(k.x), bottom = y_of(height) - 6;
    // The rotated text runs upwards, so its length is the box's height, at 6.2 pixels a character:
    // "1 1 1" takes 31.
    const Box box{x - 6, x + 7, bottom - 6.2 * double(text.size()), bottom};
    if (box.top < 36 || std::any_of(placed.begin(), placed.end(), [&](const Box& b) { return b.meets(box); }))
      continue;
    placed.push_back(box);
    s += "<text transform=\"translate(" + px(x + 4) + " " + px(bottom) + ") rotate(-90)\">" + text + "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace xtalcalc::reflections

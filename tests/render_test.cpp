// The drawing as a renderer shows it: rsvg-convert (librsvg) turns the SVG
// into a PNG, read here with zlib, and the picture must have its sticks dark
// where the axes put them and as tall as their heights, the profile's curve
// where its formula puts it, and white between.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reflections/pattern.hpp"

namespace {

namespace r = xtalcalc::reflections;

// An RGBA picture of 8 bits a channel, row by row from the top.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + std::size_t(x)) * 4]; }
  // The luminance at (x, y), composed over white, 0 to 255.
  double light(int x, int y) const {
    const unsigned char* p = at(x, y);
    const double a = p[3] / 255.0;
    const auto over = [&](int c) { return p[c] * a + 255 * (1 - a); };
    return 0.299 * over(0) + 0.587 * over(1) + 0.114 * over(2);
  }
};

std::uint32_t big_endian(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The picture of a PNG of 8-bit RGBA or RGB, not interlaced; empty with
// `why` set otherwise.
Picture read_png(const std::string& path, std::string& why) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Picture p;
  if (bytes.size() < 8 || std::string(bytes.begin() + 1, bytes.begin() + 4) != "PNG") return why = "not a PNG", p;
  std::vector<unsigned char> packed;
  int channels = 0;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t size = big_endian(&bytes[at]);
    const std::string type(bytes.begin() + std::ptrdiff_t(at) + 4, bytes.begin() + std::ptrdiff_t(at) + 8);
    const unsigned char* data = &bytes[at + 8];
    if (at + 12 + size > bytes.size()) return why = "a chunk cut short", p;
    if (type == "IHDR") {
      p.width = big_endian(data), p.height = big_endian(data + 4);
      if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0) return why = "not 8-bit RGB(A), or interlaced", p;
      channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + size);
    }
    at += 12 + size;
  }
  const std::size_t stride = std::size_t(p.width) * std::size_t(channels);
  std::vector<unsigned char> raw((stride + 1) * p.height);
  uLongf size = uLongf(raw.size());
  if (channels == 0 || uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size())
    return why = "the image data does not inflate to its size", p;
  // Each row's filter undone, against the row above.
  std::vector<unsigned char> rows(stride * p.height);
  for (std::size_t y = 0; y < p.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* out = &rows[y * stride];
    const unsigned char* above = y > 0 ? &rows[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= std::size_t(channels) ? out[i - std::size_t(channels)] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= std::size_t(channels) ? above[i - std::size_t(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int q = a + b - c, qa = std::abs(q - a), qb = std::abs(q - b), qc = std::abs(q - c);
          predicted = qa <= qb && qa <= qc ? a : qb <= qc ? b : c;
          break;
        }
        default: return why = "an unknown filter", Picture{};
      }
      out[i] = static_cast<unsigned char>(in[i] + predicted);
    }
  }
  p.rgba.resize(std::size_t(p.width) * p.height * 4);
  for (std::size_t i = 0; i < std::size_t(p.width) * p.height; ++i)
    for (int c = 0; c < 4; ++c) p.rgba[i * 4 + std::size_t(c)] = c < channels ? rows[i * std::size_t(channels) + std::size_t(c)] : 255;
  return p;
}

// The pattern drawn and rendered at its own size.
Picture rendered(const r::Pattern& pattern, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string svg = (dir / ("xtalcalc-render-" + name + ".svg")).string(),
                    png = (dir / ("xtalcalc-render-" + name + ".png")).string();
  std::ofstream(svg, std::ios::binary) << r::svg(pattern);
  const std::string command = "\"" XTALCALC_RSVG_CONVERT "\" -o \"" + png + "\" \"" + svg + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string why;
  Picture p = read_png(png, why);
  EXPECT_EQ(why, "") << png;
  std::filesystem::remove(svg);
  std::filesystem::remove(png);
  return p;
}

r::Pattern three_sticks(double fwhm) {
  r::Pattern p;
  p.title = "three <sticks> & a \"profile\"";
  p.height_name = "I";
  p.sticks = {{30, 100, 1, 0, 0}, {60, 50, 1, 1, 0}, {90, 25, 1, 1, 1}};
  p.fwhm = fwhm;
  return p;
}

double x_at(const r::Frame& f, double x) {
  return r::plot_left + (x - f.x_low) / (f.x_high - f.x_low) * (r::plot_right - r::plot_left);
}
double y_at(const r::Frame& f, double y) { return r::plot_bottom - y / f.y_high * (r::plot_bottom - r::plot_top); }

// The darkest of the pixels about x, at row y.
double darkest(const Picture& p, double x, int y) {
  double least = 255;
  for (int c = int(std::floor(x)) - 1; c <= int(std::floor(x)) + 1; ++c) least = std::min(least, p.light(c, y));
  return least;
}

TEST(Render, SticksDarkWhereTheyStandAndWhiteBetween) {
  const r::Pattern pattern = three_sticks(std::nan(""));
  const Picture p = rendered(pattern, "sticks");
  ASSERT_EQ(p.width, std::uint32_t(r::picture_width));
  ASSERT_EQ(p.height, std::uint32_t(r::picture_height));
  const r::Frame f = r::frame(pattern);
  for (const r::Stick& s : pattern.sticks) {
    const double x = x_at(f, s.x), tip = y_at(f, s.height);
    for (int y = int(tip) + 3; y < int(r::plot_bottom) - 2; y += 4) EXPECT_LT(darkest(p, x, y), 110) << s.x << " " << y;
    // Not taller than its height: white just above its tip, below its label.
    EXPECT_GT(darkest(p, x, int(tip) - 3), 200) << s.x;
  }
  // White between the sticks, well away from them and their labels: the
  // columns 20 pixels and more from every stick, over the whole plot.
  int looked_at = 0;
  for (int x = int(r::plot_left) + 3; x < int(r::plot_right) - 3; ++x) {
    bool near = false;
    for (const r::Stick& s : pattern.sticks) near = near || std::fabs(x - x_at(f, s.x)) < 20;
    if (near) continue;
    for (int y = int(r::plot_top) + 3; y < int(r::plot_bottom) - 3; y += 2, ++looked_at)
      ASSERT_GT(p.light(x, y), 250) << x << " " << y;
  }
  EXPECT_GT(looked_at, 50000);
  // The axes are drawn: the x axis dark along the plot's bottom.
  EXPECT_LT(p.light(int(r::plot_left + r::plot_right) / 2, int(r::plot_bottom)), 128);
}

// The profile's curve where its formula puts it: at half a width from each
// peak, red at the height of the sum there; and no wider than its width.
TEST(Render, ProfileWhereItsFormulaPutsIt) {
  const r::Pattern pattern = three_sticks(2);
  const Picture p = rendered(pattern, "profile");
  const r::Frame f = r::frame(pattern);
  for (const r::Stick& s : pattern.sticks) {
    const double at = s.x + 1;  // half the width: half the peak's height
    const double x = x_at(f, at), y = y_at(f, r::profile(pattern, {at})[0]);
    bool red = false;
    for (int row = int(y) - 2; row <= int(y) + 2; ++row)
      for (int c = int(x) - 1; c <= int(x) + 1; ++c) {
        const unsigned char* px = p.at(c, row);
        red = red || (px[0] > 120 && px[1] < 140 && px[0] > px[1] + 60);
      }
    EXPECT_TRUE(red) << "no curve at " << at << ", y " << y;
    // Two widths out the peak is 2^-16 of its height: the curve on the axis,
    // white above it.
    const int beside = int(x_at(f, s.x + 4));
    for (int row = int(r::plot_bottom) - 60; row < int(r::plot_bottom) - 4; ++row)
      EXPECT_GT(p.light(beside, row), 240) << s.x + 4 << " " << row;
  }
}

}  // namespace

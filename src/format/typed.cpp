#include "format/typed.hpp"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace xtalcalc {

namespace {

const char* const digits = "0123456789";

// Whether a real typed as `whole` and `fraction` has a decimal comma between
// them: the whole an optional sign and digits, the fraction a comma and digits.
bool decimal_comma(const std::string& whole, const std::string& fraction) {
  const std::size_t sign = whole[0] == '+' || whole[0] == '-' ? 1 : 0;
  return whole.size() > sign && whole.find_first_not_of(digits, sign) == std::string::npos && fraction.size() > 1 &&
         fraction[0] == ',' && fraction.find_first_of(digits, 1) == 1;
}

// Characters that text pasted from a PDF or a web page brings for '-' and for
// a blank, in UTF-8, and what the diagnostic then says.
struct LookAlike {
  const char* utf8;
  const char* hint;
};
const char* const minus = " (a Unicode minus sign? type -)";
const char* const space = " (a non-breaking space? type a plain space)";
const LookAlike look_alikes[] = {
    {"\xE2\x88\x92", minus},  // U+2212 minus sign
    {"\xE2\x80\x90", minus},  // U+2010 hyphen
    {"\xE2\x80\x91", minus},  // U+2011 non-breaking hyphen
    {"\xE2\x80\x92", minus},  // U+2012 figure dash
    {"\xE2\x80\x93", minus},  // U+2013 en dash
    {"\xE2\x80\x94", minus},  // U+2014 em dash
    {"\xE2\x80\x95", minus},  // U+2015 horizontal bar
    {"\xEF\xB9\xA3", minus},  // U+FE63 small hyphen-minus
    {"\xEF\xBC\x8D", minus},  // U+FF0D fullwidth hyphen-minus
    {"\xC2\xA0", space},       // U+00A0 no-break space
    {"\xE2\x80\x87", space},  // U+2007 figure space
    {"\xE2\x80\xAF", space},  // U+202F narrow no-break space
};

// The look-alike that `text` holds at `at`, or none.
const LookAlike* look_alike(const std::string& text, std::size_t at) {
  for (const LookAlike& l : look_alikes)
    if (text.compare(at, std::strlen(l.utf8), l.utf8) == 0) return &l;
  return nullptr;
}

// The size of the look-alike with that hint at `at` of `text`, or 0.
std::size_t look_alike_size(std::string_view text, std::size_t at, const char* hint) {
  for (const LookAlike& l : look_alikes)
    if (l.hint == hint && text.substr(at, std::strlen(l.utf8)) == l.utf8) return std::strlen(l.utf8);
  return 0;
}

}  // namespace

std::string pasted(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (const LookAlike* l = look_alike(text, at)) return l->hint;
  return "";
}

std::size_t pasted_minus(std::string_view text, std::size_t at) { return look_alike_size(text, at, minus); }
std::size_t pasted_space(std::string_view text, std::size_t at) { return look_alike_size(text, at, space); }

std::string decimal_comma_note(const std::string& whole, const std::string& fraction) {
  if (whole.empty() || !decimal_comma(whole, fraction)) return "";
  return " (a decimal comma? type " + whole + "." + fraction.substr(1, fraction.find_first_not_of(digits, 1) - 1) +
         ")";
}

// The C library's locale is set from the environment only to learn its name,
// and then set back at once.
bool utf8_locale() {
  static const bool utf8 = [] {
    const char* kept = std::setlocale(LC_CTYPE, nullptr);
    const std::string program = kept ? kept : "C";
    const char* user = std::setlocale(LC_CTYPE, "");
    std::string name = user ? user : "";
    std::setlocale(LC_CTYPE, program.c_str());
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  }();
  return utf8;
}

std::string quoted(const std::string& typed, bool utf8) {
  constexpr std::size_t longest = 40;  // characters shown
  std::string safe;
  std::size_t at = 0;
  for (std::size_t shown = 0; shown < longest && at < typed.size(); ++shown) {
    if (const LookAlike* l = utf8 ? look_alike(typed, at) : nullptr) {
      safe += l->utf8;
      at += std::strlen(l->utf8);
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(typed[at++]);
    if (c >= 0x20 && c < 0x7f) {
      safe += char(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
      safe += hex;
    }
  }
  return "'" + safe + (at < typed.size() ? "'..." : "'");
}

void one_line(std::string& problem) {
  for (char& c : problem)
    if (c == '\n' || c == '\r') c = ' ';
}

}  // namespace xtalcalc

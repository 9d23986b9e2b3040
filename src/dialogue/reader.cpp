#include "dialogue/reader.hpp"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>

namespace xtalcalc {

namespace {

using traits = std::char_traits<char>;

// The characters of an item, for the library's reading of numbers.
class ItemBuf : public std::streambuf {
 public:
  explicit ItemBuf(std::string& item) { setg(item.data(), item.data(), item.data() + item.size()); }
  std::size_t used() const { return std::size_t(gptr() - eback()); }
};

// Reads a number from the start of an item as the input stream `in` reads
// one, with its locale and flags, and says how many characters it took. False
// when it cannot be read; the value is then what the stream stores: 0, or the
// nearest value of the type for a number beyond its range.
template <class T>
bool read_number(const std::num_get<char>& numbers, std::ios_base& in, std::string& item, T& value,
                 std::size_t& used) {
  ItemBuf buf(item);
  std::ios_base::iostate state = std::ios_base::goodbit;
  if constexpr (std::is_same_v<T, double>) {
    numbers.get(std::istreambuf_iterator<char>(&buf), {}, in, state, value);
  } else {  // as a stream reads a short: through a long
    long n = 0;
    numbers.get(std::istreambuf_iterator<char>(&buf), {}, in, state, n);
    constexpr long lowest = std::numeric_limits<T>::min(), highest = std::numeric_limits<T>::max();
    if (n < lowest || n > highest) state |= std::ios_base::failbit;
    value = T(n < lowest ? lowest : n > highest ? highest : n);
  }
  used = buf.used();
  return !(state & std::ios_base::failbit);
}

// Space, tab, line end, carriage return, vertical tab and form feed.
bool blank(traits::int_type c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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


// The answers as typed with blanks for the commas between them, where
// `typed` is numbers separated by commas, as 1,1,0; empty where it is not.
std::string blanks_for_commas(const std::string& typed) {
  if (typed.find(',') == std::string::npos) return "";
  std::string spaced = typed;
  for (std::size_t start = 0, end; start <= typed.size(); start = end + 1) {
    end = std::min(typed.find(',', start), typed.size());
    const std::string number = typed.substr(start, end - start);
    if (number.find_first_of(digits) == std::string::npos ||
        number.find_first_not_of("0123456789+-.eE") != std::string::npos)
      return "";
    if (end < typed.size()) spaced[end] = ' ';
  }
  return spaced;
}

// "the answer to Q, 'TEXT', WHY": what is wrong with an answer as typed.
std::string typed_answer(const char* name, const std::string& item, const std::string& why) {
  return std::string("the answer to ") + name + ", " + quoted(item) + ", " + why;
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

Reader::Reader(std::istream& i, Outcome& o, ReadFailure f)
    : in(i), outcome(o), numbers(std::use_facet<std::num_get<char>>(i.getloc())), failed(std::move(f)) {
  in.unsetf(std::ios_base::basefield);  // integers as literals: 010 is 8, 0x10 is 16
}

// Runs `read`, which reads the stream buffer until it ends or stops; a read
// that fails, thrown or at the end (`failed`), ends the input with `error`.
template <class Read>
void Reader::guarded(Read read) {
  try {
    read();
  } catch (const std::ios_base::failure& failure) {
    ended = true;
    error = read_error(failure);
    return;
  }
  if (ended && failed) error = failed();
}

// The next item of the input, after any blanks: its characters up to the next
// blank, which is left unread; empty at the end of the input.
std::string Reader::next_item() {
  std::string item;
  if (ended) return item;
  std::streambuf& buf = *in.rdbuf();
  guarded([&] {
    auto c = buf.sgetc();
    while (c != traits::eof() && blank(c)) c = buf.snextc();
    for (; c != traits::eof() && !blank(c); c = buf.snextc()) item += traits::to_char_type(c);
    ended = c == traits::eof();
  });
  return item;
}

// Fails the run for an answer that cannot be read, a mistake about that
// answer, quoting what was typed, and stops the reading. Text that followed
// the answer before it with no blank between is told as part of that answer,
// for that is where the typing went wrong; otherwise `note`, if there is no
// likelier cause, ends the line.
void Reader::unreadable(const char* name, const std::string& item, const std::string& why, const std::string& note,
                        bool glued) {
  const std::string cause = pasted(item);
  if (!glued) {
    outcome.fail(2, typed_answer(name, item, why) + (cause.empty() ? note : cause), count);
  } else {
    std::string problem = typed_answer(last, answer + item, "is read as ") + quoted(answer) + ": the rest, " +
                          quoted(item) + ", taken as the answer to " + name + ", " + why;
    if (!cause.empty()) {
      problem += cause;
    } else if (last_kind == code) {
      problem += " (the crystal system is one character)";
    } else if (const std::string comma = decimal_comma_note(answer, item); last_kind == real && !comma.empty()) {
      problem += comma;
    } else if (const std::string spaced = blanks_for_commas(answer + item); !spaced.empty()) {
      problem += " (commas between the answers? type blanks: " + spaced + ")";
    }
    outcome.fail(2, problem, count - 1);
  }
  reading = false;
}

template <class T>
T Reader::read(const char* name, const std::function<std::string()>& real_note) {
  T value{};
  ++count;
  if (!reading) return value;
  const bool glued = !rest.empty();
  std::string item = glued ? std::move(rest) : next_item();
  rest.clear();
  if (error != 0) {
    outcome.fail(2, cannot_read(error), count);
    reading = false;
    return value;
  }
  if (item.empty()) {
    outcome.fail(2, std::string("the answer to ") + name + " is missing: the input ended", count);
    reading = false;
    return value;
  }
  std::size_t used = 1;
  if constexpr (std::is_same_v<T, char>) {
    value = item[0];
  } else {
    constexpr bool is_integer = std::is_same_v<T, std::int16_t>;
    if (!read_number(numbers, in, item, value, used)) {
      const char* why = is_integer ? (value != 0 ? "is out of range (-32768 to 32767)" : "is not an integer")
                                   : (value != 0 ? "is out of range" : "is not a number");
      unreadable(name, item, why, "", glued);
      return value;
    }
    if constexpr (is_integer) {
      // An integer followed by a point or an exponent was typed as a real.
      if (used < item.size() && (item[used] == '.' || item[used] == 'e' || item[used] == 'E')) {
        unreadable(name, item, "is not an integer", real_note ? real_note() : "", glued);
        return value;
      }
    } else if (!std::isfinite(value)) {
      outcome.fail(2, typed_answer(name, item, "is not a finite number"), count);
    }
  }
  if (used < item.size()) {
    rest = item.substr(used);
    answer = item.substr(0, used);
  }
  last = name;
  last_kind = std::is_same_v<T, char> ? code : std::is_same_v<T, double> ? real : integer;
  return value;
}

template char Reader::read<char>(const char*, const std::function<std::string()>&);
template std::int16_t Reader::read<std::int16_t>(const char*, const std::function<std::string()>&);
template double Reader::read<double>(const char*, const std::function<std::string()>&);

std::string Reader::rest_of_line() {
  if (!reading || last == nullptr) return "";
  std::string left = std::move(rest);
  std::streambuf& buf = *in.rdbuf();
  if (!ended)
    guarded([&] {
      auto c = buf.sgetc();
      for (; c != traits::eof() && c != '\n'; c = buf.snextc()) left += traits::to_char_type(c);
      ended = c == traits::eof();
    });
  if (error != 0) {
    outcome.fail(2, cannot_read(error), count + 1);
    return "";
  }
  const auto is_blank = [](char c) { return blank(traits::to_int_type(c)); };
  const auto first = std::find_if_not(left.begin(), left.end(), is_blank);
  if (first == left.end()) return "";
  return std::string(first, std::find_if_not(left.rbegin(), left.rend(), is_blank).base());
}

void Reader::left_over(const std::string& left, const std::string& note, int about) {
  const std::string cause = pasted(left);
  outcome.fail(2, std::string("answers left over on the line of ") + last + ": " + quoted(left) +
                      (cause.empty() ? note : cause), about);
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

}  // namespace xtalcalc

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

namespace xtalcalc::dialogue {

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

}  // namespace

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

}  // namespace xtalcalc::dialogue

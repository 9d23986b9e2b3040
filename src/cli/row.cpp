#include "cli/row.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "format/number.hpp"
#include "format/typed.hpp"

namespace xtalcalc::cli {

namespace {

void fail(Row& row, int grave, std::string problem) {
  if (grave > row.grave) row.grave = grave, row.problem = std::move(problem);
}

// A decimal integer with an optional sign.
bool read_index(Row& row, std::string_view typed, i16& index) {
  std::string_view digits = typed;
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  const bool whole = end == digits.data() + digits.size() && !digits.empty();
  if (whole && error == std::errc() && n >= std::numeric_limits<i16>::min() && n <= std::numeric_limits<i16>::max()) {
    index = i16(n);
    return true;
  }
  fail(row, 2, "the index " + quoted(std::string(typed)) +
                   (whole && (error == std::errc::result_out_of_range || error == std::errc())
                        ? " is out of range (-32768 to 32767)"
                        : " is not an integer" + not_decimal_note(std::string(typed))));
  return false;
}

// "(1 1 -2 0)" or "[1 0 0]".
std::string shown(const i16* indices, int count, Names n) {
  std::string s(1, n == Names::plane ? '(' : '[');
  for (int i = 0; i < count; ++i) s += (i ? " " : "") + std::to_string(indices[i]);
  return s + (n == Names::plane ? ')' : ']');
}

// The triple on three axes of four indices: (h k i l) is (h k l) where
// i = -(h + k); [U V T W] is [2U + V, 2V + U, W] where T = -(U + V).
void three_axes(Row& row, const i16* four, Names n, i16 (&triple)[3]) {
  const i64 x = four[0], y = four[1], third = four[2], z = four[3];
  if (third != -(x + y)) {
    const bool plane = n == Names::plane;
    fail(row, 2, std::string("in ") + shown(four, 4, n) + ", " + (plane ? "i" : "T") + " = " + std::to_string(third) +
                     " is not " + (plane ? "-(h + k)" : "-(U + V)") + " = " + std::to_string(-(x + y)));
    return;
  }
  const i64 on_three[3] = {n == Names::plane ? x : 2 * x + y, n == Names::plane ? y : 2 * y + x, z};
  for (i64 v : on_three) {
    if (v < std::numeric_limits<i16>::min() || v > std::numeric_limits<i16>::max()) {
      fail(row, 1, shown(four, 4, n) + " is [" + std::to_string(on_three[0]) + " " + std::to_string(on_three[1]) +
                       " " + std::to_string(on_three[2]) + "] on three axes, beyond -32768 to 32767");
      return;
    }
  }
  for (int i = 0; i < 3; ++i) triple[i] = i16(on_three[i]);
}

i64 gcd(i64 x, i64 y) {
  while (y != 0) x %= y, std::swap(x, y);
  return x < 0 ? -x : x;
}

// The four indices of a triple on three axes, in lowest terms: (h k l) is
// (h k -(h + k) l); [u v w] is [2u - v, 2v - u, -(u + v), 3w].
void four_axes(i64 (&n)[4], Names names) {
  const i64 x = n[0], y = n[1], z = n[2];
  if (names == Names::plane) {
    n[0] = x, n[1] = y, n[2] = -(x + y), n[3] = z;
    return;
  }
  n[0] = 2 * x - y, n[1] = 2 * y - x, n[2] = -(x + y), n[3] = 3 * z;
  const i64 g = gcd(gcd(n[0], n[1]), gcd(n[2], n[3]));
  for (i64& v : n) v /= g;
}

std::string takes(const Question& q) {
  if (q.triples == 0) return std::string(q.word) + " takes no integers";
  return std::string(q.word) + " takes " + std::to_string(3 * q.triples) + " integers, or " +
         std::to_string(4 * q.triples) + " on hexagonal axes";
}

// Where indices were typed run together, as 111 for 1 1 1: " (1 1 1?)", each
// digit with the sign before it one index, when they make as many as `q`
// takes, on three axes or, in a hexagonal cell, four with i = -(h + k) or
// T = -(U + V); empty otherwise.
std::string run_together(const Question& q, const Cell& cell, const std::string_view* indices, int count) {
  std::string split;
  int n = 0, digits[4 * 2] = {};
  for (int i = 0; i < count && i < most_indices; ++i) {
    const std::string_view w = indices[i];
    for (std::size_t at = 0; at < w.size();) {
      const std::size_t from = at;
      if (w[at] == '-' || w[at] == '+') ++at;
      if (at == w.size() || w[at] < '0' || w[at] > '9' || n == 4 * 2) return "";
      digits[n] = (w[from] == '-' ? -1 : 1) * (w[at] - '0');
      split += std::string(n++ ? " " : "") + std::string(w.substr(from, ++at - from));
    }
  }
  bool fits = n == 3 * q.triples;
  if (n > 0 && n == 4 * q.triples && cell.system == System::hexagonal) {
    fits = true;
    for (int t = 0; t < q.triples; ++t) fits = fits && digits[4 * t + 2] == -(digits[4 * t] + digits[4 * t + 1]);
  }
  return fits && n > count ? " (" + split + "?)" : "";
}

// A length, volume or reciprocal length below the normal doubles has lost
// digits; an angle of 0 is exact.
bool below_normal(double x, const Column& c) {
  return c.unit != Unit::angle && std::fabs(x) < std::numeric_limits<double>::min();
}

}  // namespace

std::string question_words() {
  std::string words;
  for (int i = 0; i < question_count; ++i) words += std::string(i ? ", " : "") + questions[i].word;
  return words;
}

void answer_row(Row& row, const Cell& cell, std::string_view word, const std::string_view* indices, int count) {
  row.word = word;
  row.count = count;
  const Question* q = row.question = find_question(word.data(), word.size());
  for (double& v : row.answer.values) v = std::numeric_limits<double>::quiet_NaN();
  if (!q) {
    row.malformed = true;
    return fail(row, 2, quoted(std::string(word)) + " is not a question: the questions are " + question_words());
  }
  if (count != 3 * q->triples && count != 4 * q->triples) {
    row.malformed = true;
    return fail(row, 2, takes(*q) + ", not " + std::to_string(count) + run_together(*q, cell, indices, count));
  }
  bool read = true;
  for (int i = 0; i < count; ++i) read = read_index(row, indices[i], row.typed[i]) && read;
  if (!read) return;
  row.read = true;
  row.four = count == 4 * q->triples && count > 0;
  if (row.four && cell.system != System::hexagonal)
    return fail(row, 1, std::string("four indices are for a hexagonal cell, and the cell is ") +
                            lattice::name_of(cell.system).name);
  const int per = row.four ? 4 : 3;
  for (int t = 0; t < q->triples; ++t) {
    const i16* typed = row.typed + per * t;
    if (row.four) {
      three_axes(row, typed, q->given[t], row.triples[t]);
    } else {
      for (int i = 0; i < 3; ++i) row.triples[t][i] = typed[i];
    }
  }
  if (row.grave) return;
  for (int t = 0; t < q->triples; ++t) {
    const i16(&x)[3] = row.triples[t];
    if (x[0] == 0 && x[1] == 0 && x[2] == 0)
      return fail(row, 1, std::string("the indices ") + shown(row.typed + per * t, per, q->given[t]) + " name no " +
                              (q->given[t] == Names::plane ? "plane" : "direction"));
  }

  answer(*q, cell, row.triples, row.answer);

  for (int i = 0; i < q->results; ++i) {
    const double x = row.answer.values[i];
    if (std::isnan(x)) return fail(row, 1, q->too_thin);
    if (std::isinf(x)) return fail(row, 1, std::string(q->columns[i].name) + " is not a finite number");
    if (below_normal(x, q->columns[i]))
      return fail(row, 1, std::string(q->columns[i].name) + ", " + text(x) +
                              ", lies below the normal doubles (2.22507e-308 and up), where digits are lost");
  }
  if (q->results == 0) {
    i64* n = row.answer.indices;
    if (n[0] == 0 && n[1] == 0 && n[2] == 0)
      return fail(row, 1, std::string("the ") + (q->given[0] == Names::plane ? "planes " : "directions ") +
                              shown(row.typed, per, q->given[0]) + " and " + shown(row.typed + per, per, q->given[1]) +
                              " are parallel: they have no common " + (q->gives == Names::plane ? "plane" : "zone axis"));
    if (row.four) four_axes(row.answer.indices, q->gives);
  }
}

}  // namespace xtalcalc::cli

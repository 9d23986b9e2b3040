#include "cli/table.hpp"

#include <cstring>
#include <limits>
#include <string>

#include "format/number.hpp"
#include "format/output.hpp"
#include "format/typed.hpp"

namespace xtalcalc::cli {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The width of the word's column; a longer word runs into the next field,
// which still has its blank.
constexpr std::size_t word_width = 10;

// More than the longest row written, with its header: a quoted word, eight
// indices and six numbers.
constexpr std::size_t longest_row = 1024;

const char* unit(Unit u, bool in_radians) {
  switch (u) {
    case Unit::angstrom: return unit_angstrom;
    case Unit::per_angstrom: return unit_per_angstrom;
    case Unit::cubic_angstrom: return unit_cubic_angstrom;
    default: return in_radians ? unit_radians : unit_degrees;
  }
}

}  // namespace

Table::Table(std::ostream& out, bool tsv, bool r, bool n) : w(out, tsv), in_radians(r), names(n) {}

// The names of the index columns of the row, or of its result triple.
void Table::index_names(const Row& row, bool results) {
  const Question& q = *row.question;
  const int triples = results ? 1 : q.triples;
  for (int t = 0; t < triples; ++t) {
    for (const char* l = letters(results ? q.gives : q.given[t], row.four); *l; ++l) {
      const std::string name = results ? std::string(1, *l) : index_name(q, *l, t);
      w.field(name.data(), name.size(), index_width, name.size());
    }
  }
}

void Table::header(const Row& row) {
  if (any) w.line_end();
  w.text("question");
  if (!w.tsv()) w.blanks(word_width - 8);
  const Question* q = row.question;
  if (!q) {
    w.field("result", 6, number_width, 6);
  } else {
    if (row.read) index_names(row, false);
    if (q->results == 0) {
      index_names(row, true);
    } else {
      for (int i = 0; i < q->results; ++i) {
        const std::string name = std::string(q->columns[i].name) + unit(q->columns[i].unit, in_radians);
        w.field(name.data(), name.size(), number_width, shown(name.c_str()));
      }
    }
  }
  w.line_end();
}

// A row that has no answer shows nan in every result field: the one place
// that decides what a row shows.
void Table::write(const Row& row) {
  w.room(longest_row);
  const Kind kind = {row.question, row.read, row.four};
  if (w.tsv() ? names && !any : !any || kind != last) header(row);
  any = true;
  last = kind;

  // The word: the question's, or what was typed, quoted, for a word that is none.
  const std::string quoted_word = row.question ? std::string() : quoted(std::string(row.word));
  const char* word = row.question ? row.question->word : quoted_word.c_str();
  const std::size_t size = std::strlen(word);
  w.text(word, size);
  if (!w.tsv() && size < word_width) w.blanks(word_width - size);

  const Question* q = row.question;
  if (row.read)
    for (int i = 0; i < row.count; ++i) w.integer(row.typed[i], index_width);
  if (!q) {
    w.number(nan, number_width);
  } else if (q->results > 0) {
    for (int i = 0; i < q->results; ++i) {
      const double x = row.grave ? nan : row.answer.values[i];
      w.number(q->columns[i].unit == Unit::angle && !in_radians ? degrees(x) : x, number_width);
    }
  } else {
    const int n = row.four ? 4 : 3;
    for (int i = 0; i < n; ++i) {
      if (row.grave)
        w.field("nan", 3, index_width, 3);
      else
        w.integer(row.answer.indices[i], index_width);
    }
  }
  w.line_end();
}

}  // namespace xtalcalc::cli

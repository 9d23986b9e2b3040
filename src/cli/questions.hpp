// The questions of the command line as data: each word, the index triples it
// takes, the columns of its result and the function that answers it. The
// reading of rows, --help and the manual read this one list.
#ifndef XTALCALC_CLI_QUESTIONS_HPP_
#define XTALCALC_CLI_QUESTIONS_HPP_

#include <cstdint>
#include <string>

#include "cli/cell.hpp"

namespace xtalcalc::cli {

using i16 = std::int16_t;
using i64 = std::int64_t;

// What an index triple names: a plane (h k l) or a direction [u v w].
enum class Names { plane, direction };

// The unit of a result column.
enum class Unit { angstrom, per_angstrom, cubic_angstrom, angle };

struct Column {
  const char* name;  // as the header and the diagnostics name it
  Unit unit;
};

// The results of one question: the numbers (angles in radians), or the
// indices of an axis or a plane, on three axes or, for a row in four
// indices, on four.
struct Answer {
  double values[6];
  i64 indices[4];
};

using Answerer = void (*)(const Cell& cell, const i16 (&triples)[2][3], Answer& answer);

struct Question {
  const char* word;
  int triples;         // index triples it takes: 0, 1 or 2
  Names given[2];      // what each triple names
  int results;         // result columns of numbers; 0 where the result is an index triple
  Column columns[6];
  Names gives;         // what that index triple names, where results is 0
  const char* meaning;  // for --help and the manual
  const char* too_thin;  // the diagnostic of a result that is NaN
  Answerer answer;
};

extern const Question questions[];
extern const int question_count;

// The answer of `q` for the cell; a value that the cell's `near` cells do
// not give within 1e-8 of it is NaN.
void answer(const Question& q, const Cell& cell, const i16 (&triples)[2][3], Answer& a);

// The letters of a triple's indices: hkl, hkil, uvw or UVTW.
const char* letters(Names n, bool four);

// The name of an index of the triple `t` of a question: its letter, numbered
// where the question takes two triples of one kind ("h1").
std::string index_name(const Question& q, char letter, int t);

// The question of that word, or null.
const Question* find_question(const char* word, std::size_t size);

}  // namespace xtalcalc::cli

#endif

// The reading of a run's answers: items of the input separated by blanks,
// numbers read as the input stream reads them, what an answer leaves for the
// next question, and the wording of what cannot be read.
#ifndef XTALCALC_DIALOGUE_READER_HPP_
#define XTALCALC_DIALOGUE_READER_HPP_

#include <functional>
#include <istream>
#include <locale>
#include <string>
#include <string_view>

#include "dialogue/dialogue.hpp"
#include "format/input.hpp"
#include "format/typed.hpp"

namespace xtalcalc::dialogue {

// The answers of one run, read from `in`, each to a question named for the
// diagnostics ("'a'", "the calculation menu"). An answer is an item of the
// input, up to the next blank; one that ends inside its item, as the system
// code or the 4 of "4,5" does, leaves the rest of the item for the next
// question. Whatever cannot be read fails `outcome`.
class Reader {
 public:
  // Integers are then read as C literals (010 is 8): the basefield of `in`
  // is unset. `failed`, if given, tells a read that failed where the stream
  // buffer returns end-of-file for it (see ReadFailure).
  Reader(std::istream& in, Outcome& outcome, ReadFailure failed = nullptr);

  // The answer to the question `name`: T is char for the crystal system code,
  // one character; std::int16_t for the choice and the indices; double for
  // the cell parameters. An answer that cannot be read is a mistake of
  // status 2, about that answer, or about the one before where it is the
  // rest of that one's item: the input ended, or a read of it failed (what
  // was read of the answer then counts for nothing), the answer is not a
  // number of its kind (a real such as 1.5 or 1e5 is no integer, though it
  // reads as the integer before its point), or it lies beyond the range of
  // its type (and reads as the nearest value of the type). Reading then
  // stops: every later answer reads 0 without waiting, and nothing more is
  // read. A real that reads as infinite or NaN, as some C++ libraries read
  // "inf" or "1e999", is such a mistake too, but reading goes on.
  // `real_note`, if given, makes the end of the diagnostic of a real typed
  // for an integer.
  template <class T>
  T read(const char* name, const std::function<std::string()>& real_note = nullptr);

  // How many answers have been asked for: the number of the last one.
  int asked() const { return count; }

  // Whether the last answer ended inside its item, as the 4 of 4,5 does,
  // leaving the rest for the next read.
  bool inside_item() const { return !rest.empty(); }

  // What is left on the line of the last answer, blanks aside, which must be
  // nothing; nothing too once reading has stopped. Only that line is read,
  // which a terminal sends whole with the answer: a user who answers line by
  // line never waits for this, and later lines are never read. A read of it
  // that fails is a mistake of status 2 about the answer after the last.
  std::string rest_of_line();

  // Fails the run for the answers `left` on the line of the last answer, as
  // a mistake about the answer numbered `about`; `note`, unless there is a
  // likelier cause, ends the line.
  void left_over(const std::string& left, const std::string& note, int about);

 private:
  enum Kind { code, integer, real };

  std::string next_item();
  template <class Read>
  void guarded(Read read);
  void unreadable(const char* name, const std::string& item, const std::string& why, const std::string& note,
                  bool glued);

  std::istream& in;
  Outcome& outcome;
  const std::num_get<char>& numbers;
  ReadFailure failed;
  int error = 0;               // the errno of a read that failed, -1 for one without
  bool reading = true;         // until an answer cannot be read
  bool ended = false;          // the input has ended: at a terminal, a read would wait for one more Ctrl-D
  int count = 0;               // answers asked for
  const char* last = nullptr;  // the name of the question answered last
  Kind last_kind = code;       // and what it asked for
  std::string rest;            // what its answer left of its item
  std::string answer;          // that answer, when it left something
};

}  // namespace xtalcalc::dialogue

#endif

// The question after a print, "¿Se imprimieron bien todos los cheques?", and the same question
// about the checks of earlier runs whose printing nobody confirmed: the user names the checks that
// jammed or printed badly, or leaves the question open for the next run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/check_list.h"

namespace kmp27::frontend {

enum class CheckQuestion {
  Printed,    // the checks this run delivered
  Reprinted,  // the same question about the checks a reprint delivered: left open, it is not asked
              // again, since those checks stand whatever the answer
  Earlier     // checks of runs that ended before confirming them
};

// UTF-8: the window's question, and its title.
std::string_view question_text(CheckQuestion question);
std::string_view question_title(CheckQuestion question);

// For each check, whether it printed well; nothing when the question is left open.
using CheckAnswers = std::optional<std::vector<bool>>;

// An answer given beforehand on the command line: all printed well, none did, or the numbers that
// did ("701,703-705"; a number may name its account, "110-123456-78:701", where two accounts of
// the question have it).
struct CheckAnswerSpec {
  enum class Kind { All, None, Numbers };
  struct Range {
    std::string account;  // Windows-1252; empty: any account
    std::int64_t from = 0;
    std::int64_t to = 0;
  };
  Kind kind = Kind::All;
  std::vector<Range> printed_well;
};

// Reads "all", "none" or NUMBERS; the reason when the text is none of them.
std::string parse_check_answer(std::string_view text, CheckAnswerSpec& spec);
// Reads the numbers of a list ("701,703-705"); the reason when it is no list.
std::string parse_number_list(std::string_view text, std::vector<CheckAnswerSpec::Range>& ranges);
// Whether a range names the check.
bool names_check(const CheckAnswerSpec::Range& range, const CheckToConfirm& check);
// The answer for these checks; the reason, and nothing, when a number names no check of them or
// names checks of two accounts.
CheckAnswers answer_from(const CheckAnswerSpec& spec, const CheckList& checks, std::string& reason);

}  // namespace kmp27::frontend

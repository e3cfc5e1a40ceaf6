// The movement and accounting-line rows that the demo company and the generated movements write
// alike: their INSERT statements and their values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/connection.h"
#include "demo_seed_data.h"

namespace kmp27::app::demo {

// INSERT INTO MBC with a placeholder for each value of movement_row().
std::string insert_movement_sql();

// INSERT INTO MBCD with a placeholder for each value of a line of lines_of().
std::string insert_line_sql();

// A movement of the demo company from `account`; an empty `date` stores none.
std::vector<dk71::Value> movement_row(const std::string& key, const Account& account,
                                      const std::string& check_number, const std::string& third_party,
                                      const std::string& date, double value,
                                      const std::string& other_payee_flag, const std::string& other_payee,
                                      const std::string& observations, const std::string& voucher_number,
                                      const std::string& payment_form);

// Accounting lines whose debits add up to the movement's value, the last line crediting the bank;
// the accounts charged go round the chart from `first_account`, an account outside it among them.
std::vector<std::vector<dk71::Value>> lines_of(const std::string& key, int count, double value,
                                               std::size_t first_account);

}  // namespace kmp27::app::demo

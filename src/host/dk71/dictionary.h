// The dictionary's file operations, as the check run calls them: one file object and one record
// buffer per table and thread, and this thread's error state after every operation.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dk71/records.h"

namespace kmp27::dk71 {

enum class Table { BCO, MBC, MBCD, CIG, CIGD, IPF, GCSS, TDR, WDUM, CUE, FPF, CIGH, CPB, PRO, EPR, BCT, BCU };

enum class Key { MBCLLAVE0, BCOLLAVE, BCTLLAVE, CPBLLAVE, FPFLLAVE, PROLLAVE };

std::string_view table_name(Table table);

// This thread's record buffers.
MBCRecord& MBC();
MBCDRecord& MBCD();
BCORecord& BCO();
BCTRecord& BCT();
CPBRecord& CPB();
FPFRecord& FPF();
PRORecord& PRO();

// Error state of this thread after the last operation. Error codes follow the suite's numbers.
inline constexpr int kRecordNotFound = 35;   // no row for the key (fetch, get), or none left (next row)
inline constexpr int kFileNotOpen = 37;      // operation on a table neither opened nor made available
inline constexpr int kFileSystemError = 90;  // the database failed; file_error holds its own text
// A stored number that is none (BCT.CONSECUTIVO, GCSS.CONSECUTIVO): the error text is the column,
// " = " and the value as stored. This dictionary's own code: the suite's numbers have none for it.
inline constexpr int kInvalidValue = 92;

struct ErrorState {
  std::string error_text;  // empty on success
  int error_code = 0;      // 0 on success
  std::string file_error;  // the database's own message (PostgreSQL adds the SQLSTATE)
};
const ErrorState& error_state();

// The database every thread connects to: a file path, sqlite:PATH or postgresql://...
// Set once by the host before the first operation; each thread opens its own connection.
void set_database(std::string url);
// The URL set with set_database().
std::string current_database();
// How long an operation waits for another run's lock before it fails with the error state set.
void set_lock_timeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds lock_timeout();

void open_with_relations(Table table);
void close_with_relations(Table table);
void make_available(Table table, int use_mode);

// Every field of the table's record buffer blank, empty or 0.
void clear(Table table);

// 0 with the buffer filled when a row with the key exists; non-zero with the buffer unchanged
// otherwise. The error state tells "no row" (kRecordNotFound) from a database error.
int try_fetch(Table table, Key key);
// Fills the buffer; when no row exists the error state is set.
void get(Table table, Key key);
// Writes the buffer's non-key fields to the row last read (by try fetch, get, next row with the key
// columns, or take_and_record_check_number), found by the key values it was read with; the error
// state is set when no row was read or the row is gone.
void put(Table table);

// Executes a statement of the suite's dialect on the table's connection. The previous result set
// of the table is discarded first, even when this statement fails. A statement longer than
// `capacity` is not sent: it fails with the error state set.
void send_sql(Table table, std::string_view statement, std::size_t capacity = std::string_view::npos);
// The rows the last statement sent on the table wrote (0 after a failure or a SELECT).
std::int64_t rows_changed(Table table);
// 0 with the buffer filled from the next row of the last SELECT sent on the table; non-zero when
// no row is left (or there was no result set).
int next_row(Table table);

// A first printing's writes as one transaction of this thread, whole or nothing: from
// begin_work_group() the first write begins it, and every write (send SQL, the check number, a
// series) joins it. No transaction may wait for a person: a message box or a stop message that
// comes while the group is open abandons it (rolled back, and its commit then fails).
void begin_work_group();
// Commits and closes the group; the commit of its writes lets go of this thread's movement lock
// too, the movement's numbers being recorded. False with the error state set when it cannot be
// committed (a write of it failed, the commit failed, or the database undid the transaction on its
// own); it is then rolled back, and the movement lock is kept.
bool commit_work_group();
// Rolls back and closes the group. False with the error state set when the rollback failed.
bool rollback_work_group();
// Rolls the open group back and keeps it open as lost, so that its commit fails; nothing when no
// group is open.
void abandon_work_group();

// A work group for one scope: begun here, rolled back when the scope ends before commit() or
// roll_back(), so that no way out of a first printing leaves its writes open.
class WorkGroup {
 public:
  WorkGroup() { begin_work_group(); }
  ~WorkGroup() {
    if (open_) rollback_work_group();
  }
  WorkGroup(const WorkGroup&) = delete;
  WorkGroup& operator=(const WorkGroup&) = delete;
  bool commit() {
    open_ = false;
    return commit_work_group();
  }
  bool roll_back() {
    open_ = false;
    return rollback_work_group();
  }

 private:
  bool open_ = true;
};

// From now on no work group of any thread commits: one committing finishes first, later ones wait
// for good. For a process that is ending: what it had not committed stays undone.
void hold_commits();

// Closes this thread's connection and forgets its result sets (tests; a thread's end does it too).
void disconnect();

}  // namespace kmp27::dk71

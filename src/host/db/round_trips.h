// The PostgreSQL backend's waits for the server, counted for the benchmarks: with the environment
// variable KMP27_COUNT_ROUND_TRIPS naming a file, the process writes into it at its normal end
// "round_trips N" and "statements N", one a line (every connection of every thread). A run ended
// at once (a stop message, a signal) writes nothing.
#pragma once

namespace kmp27::dk71 {

// One wait for the server's answer to `statements` statements sent together.
void count_round_trip(int statements = 1);

}  // namespace kmp27::dk71

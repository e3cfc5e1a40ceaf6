// Where the pages of a run go besides the preview: the "Archivo" text file held open during the
// run, and the "MetaFile" export of the page images under numbered names with a page list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check_run/run_state.h"

namespace kmp27::check_run {

// "Archivo" and "MetaFile" match whatever their capitals; "Disco" only as written.
bool destination_is(std::string_view destination, std::string_view name);
bool destination_is_disco(std::string_view destination);

// The base of every output file: WQN:TMPFILE without trailing blanks.
std::string output_base();

// Before the report opens: the printer starts from the default device, so that nothing an earlier
// print of the process selected carries over; "Disco" switches it to WQN:GENPRINT printing into the
// base file (the default device saved in WQN:SAVPRINTER); any other destination prints into no file
// on WQN:GENPRINT when one is named, else on the default device. Copies for every destination. A
// device that cannot print letter at 100 % refuses the run here, before any number is taken: false.
bool printer_settings();

// "Archivo": base + ".kvd" recreated empty and held open for update until close_text_file.
void prepare_text_file();
void close_text_file();

// "MetaFile": each page image that opens and is not empty is copied to base + its number + ".wmf",
// numbered from 1 without gaps, and the page list base + ".wpl" is written when any was. A copy
// that fails is reported and takes no number. Returns, by queue position, the pages exported.
std::vector<bool> export_page_images(const RunState& state);

// Whether the page at that position of the preview queue reached its destination: the print at the
// report's close delivered, or for "MetaFile" the page exported.
bool page_delivered(const RunState& state, std::size_t page);

// The page number of an exported file: three digits with leading zeros, more digits beyond 999.
std::string page_number(std::size_t number);

inline constexpr std::string_view kPageListHeader =
    "#REPORT,AT(271,479,7927,10063),PAPER(PAPER:USER,8500,11000)#DETAIL,AT()";

}  // namespace kmp27::check_run

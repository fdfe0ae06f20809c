// Reading the command line's number values and the sequence files' lines.
#ifndef SEQUENCE_TEXT_INPUT_H
#define SEQUENCE_TEXT_INPUT_H

#include <cstdint>
#include <fstream>
#include <istream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

// What a scan of an option value found.
enum class OptionScan {
    kValue,    // a number was read into the value
    kNothing,  // the text is empty or blank: nothing to convert, the value is unchanged
    kInvalid,  // no number, or one outside the 32-bit signed range
};

// Reads a 32-bit signed decimal integer as a "%d" scan does: leading white
// space skipped, an optional sign, decimal digits; whatever follows them is
// ignored. A number outside the 32-bit range is refused rather than wrapped.
OptionScan ScanOptionInt(const char* text, int32_t& value);

// Runs one extraction from `in` (a line, a word, a number). A stream turns
// every exception of an extraction into its bad bit, so a line or word longer
// than memory can hold would read like a failing file; here memory exhaustion
// reaches the caller as the exception it is (std::bad_alloc or
// std::length_error), while a read error of the file still only sets the bad
// bit.
template <typename Extract>
void ExtractKeepingMemoryFailures(std::istream& in, Extract extract) {
    const std::ios::iostate saved = in.exceptions();
    try {
        in.exceptions(std::ios::badbit);
        extract();
    } catch (const std::bad_alloc&) {
        in.exceptions(saved);
        throw;
    } catch (const std::length_error&) {
        in.exceptions(saved);
        throw;
    } catch (...) {
        // A read error: the bad bit is set.
    }
    in.exceptions(saved);
}

// Reads one line: characters up to a line feed (consumed, not stored) or the
// end of the input. A carriage return directly before the line feed belongs to
// the line end and is dropped; every other byte belongs to the line. Returns
// false when the input ended or failed before any character of the line; the
// stream's end-of-file flag then tells whether the end of input ended a line.
// A line that memory cannot hold throws std::bad_alloc, as it would outside a
// stream.
bool ReadLine(std::istream& in, std::string& line);

// Opens a file for reading and checks that it can be read at all (a directory
// opens but cannot be read). Returns false if not.
bool OpenInputFile(std::ifstream& in, const std::string& name);

// Reads a sequence file: one record a line; with identifiers the first
// whitespace-delimited word (leading white space and line ends skipped) is the
// record's identifier and the rest of its line its text. A record whose text is
// empty gives nothing, and its identifier is dropped with it, so `ids` (with
// identifiers) and `texts` always pair up by position. Returns false if the
// input failed before its end; memory exhaustion is thrown as in ReadLine.
bool ReadSequenceRecords(std::istream& in, bool withIds, std::vector<std::string>& ids,
                         std::vector<std::string>& texts);

#endif

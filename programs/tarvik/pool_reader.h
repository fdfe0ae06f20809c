// Reading a plain sequence pool: one sequence a line, optionally preceded by
// an identifier word.
#ifndef TARVIK_POOL_READER_H
#define TARVIK_POOL_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sequence/sequence.h"

// What a "%d"-style scan of an option value found.
enum class ValueScan {
    kNumber,   // a number was read
    kNothing,  // the text is empty or white space only: nothing converted
    kInvalid,  // no number where one must start, or one beyond 32 bits
};

// Reads a 32-bit signed decimal number as a "%d" scan does: white space
// skipped, an optional sign, digits; text behind the digits is ignored.
// A number outside the 32-bit range is refused instead of wrapped.
ValueScan ScanNumber(const char* text, int32_t& value);

// Reads the pool from `in` to its end. A line ends at a line feed (a carriage
// return right before it belongs to the line end) or at the end of input;
// every other byte belongs to the line, and lines may have any length.
// A line that is empty gives no sequence. With identifiers, the first word of
// a line (white space skipped, blank lines included) is its identifier and the
// rest of the line its sequence; a line whose rest is empty gives no sequence,
// and its identifier is dropped, so ids[k] always labels sequences[k].
// Sequences are of type DNA and not cleaned. Returns false on a read error
// (a directory, for example); what was read before stays in the lists.
bool ReadPool(std::FILE* in, bool identifiers, std::vector<Sequence>& sequences,
              std::vector<std::string>& ids);

#endif

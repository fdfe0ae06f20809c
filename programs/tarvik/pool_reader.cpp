#include "programs/tarvik/pool_reader.h"

#include <cstring>
#include <limits>

namespace {

// White space as the classic locale's word extraction sees it.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Turns one line (its line end already removed) into a sequence, and with
// identifiers into an identifier too.
void TakeLine(const char* text, size_t length, bool identifiers, std::vector<Sequence>& sequences,
              std::vector<std::string>& ids) {
    if (!identifiers) {
        if (length == 0) return;
        sequences.emplace_back(0);
        sequences.back().bases.assign(text, length);
        return;
    }
    size_t start = 0;
    while (start < length && IsSpace(static_cast<unsigned char>(text[start]))) ++start;
    // A blank line is skipped on the way to the next word.
    if (start == length) return;
    size_t end = start;
    while (end < length && !IsSpace(static_cast<unsigned char>(text[end]))) ++end;
    // The rest of the line, from the white space behind the word, is the
    // sequence; without one the identifier has nothing to label.
    if (end == length) return;
    ids.emplace_back(text + start, end - start);
    sequences.emplace_back(0);
    sequences.back().bases.assign(text + end, length - end);
}

}  // namespace

ValueScan ScanNumber(const char* text, int32_t& value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (IsSpace(*p)) ++p;
    if (*p == '\0') return ValueScan::kNothing;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return ValueScan::kInvalid;
    // Accumulated as a magnitude in 64 bits; anything past the 32-bit range is refused.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) return ValueScan::kInvalid;
    }
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return ValueScan::kNumber;
}

bool ReadPool(std::FILE* in, bool identifiers, std::vector<Sequence>& sequences,
              std::vector<std::string>& ids) {
    std::string chunk(size_t(1) << 20, '\0');
    // The start of a line that runs past the end of the chunk it began in.
    std::string pending;
    bool inLine = false;
    for (;;) {
        const size_t got = std::fread(&chunk[0], 1, chunk.size(), in);
        if (got == 0) break;
        const char* p = chunk.data();
        const char* end = p + got;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (lf == nullptr) {
                pending.append(p, end - p);
                inLine = true;
                break;
            }
            const char* text = p;
            size_t length = lf - p;
            if (inLine) {
                pending.append(p, length);
                text = pending.data();
                length = pending.size();
            }
            // A carriage return right before the line feed belongs to the line end.
            if (length > 0 && text[length - 1] == '\r') --length;
            TakeLine(text, length, identifiers, sequences, ids);
            pending.clear();
            inLine = false;
            p = lf + 1;
        }
    }
    if (std::ferror(in)) return false;
    // The last line, ended by the end of input instead of a line feed.
    if (inLine) TakeLine(pending.data(), pending.size(), identifiers, sequences, ids);
    return true;
}

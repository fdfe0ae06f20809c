#include "sequence/text_input.h"

#include <limits>

namespace {

// The white space of a "%d" scan in the C locale.
bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

OptionScan ScanOptionInt(const char* text, int32_t& value) {
    const char* p = text;
    while (IsScanSpace(*p)) ++p;
    if (*p == '\0') return OptionScan::kNothing;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!IsDigit(*p)) return OptionScan::kInvalid;
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; IsDigit(*p); ++p) {
        if (magnitude <= limit) magnitude = magnitude * 10 + (*p - '0');
    }
    if (magnitude > limit || (!negative && magnitude == limit)) return OptionScan::kInvalid;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return OptionScan::kValue;
}

bool ReadLine(std::istream& in, std::string& line) {
    ExtractKeepingMemoryFailures(in, [&] { std::getline(in, line); });
    if (in.fail()) return false;
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool OpenInputFile(std::ifstream& in, const std::string& name) {
    in.open(name, std::ios::in);
    if (!in.is_open()) return false;
    in.peek();
    if (in.bad()) return false;
    // An empty file leaves the end-of-file flag set; the readers meet it at once.
    return true;
}

bool ReadSequenceRecords(std::istream& in, bool withIds, std::vector<std::string>& ids,
                         std::vector<std::string>& texts) {
    for (;;) {
        std::string word;
        if (withIds) {
            ExtractKeepingMemoryFailures(in, [&] { in >> word; });
            if (in.fail()) break;  // only white space was left, or the input failed
        }
        std::string line;
        ReadLine(in, line);
        if (in.bad()) break;
        if (!line.empty()) {
            if (withIds) ids.push_back(word);
            texts.push_back(line);
        }
        if (!in.good()) break;
    }
    return !in.bad();
}

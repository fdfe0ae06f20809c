/*
 * Formats rows of repeated base strands as tab-separated text or RTF and gathers them in one
 * memory buffer ahead of a C stream. BeginGroup prepares the columns shared by a group's rows, and
 * WriteRow copies them and adds what differs, so BeginGroup has to come before the first row of a
 * group. A row normally goes into the buffer in one pass after a single space check; one too large
 * for the whole buffer takes the slower path through WriteLongRow and Append. Reserve and Flush
 * empty the buffer in call order, and a failed write is remembered until Flush reports it.
 */
#include "generator/uniqueness_table.h"

#include <algorithm>
#include <cstring>
#include <string>

// The colour table's leading semicolon leaves entry 0 at the default, which makes red entry 1 and
// black entry 2, the numbers the rows use. The outermost brace opened here stays open until
// kRtfReportEnd closes it.
const char kRtfReportProlog[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
    "\\f0\\fs24\n";
const char kRtfReportEnd[] = "\\par }\n";

namespace {

// Bytes collected before they are handed to the stream: large writes, small
// enough to stay in the processor's second-level cache while rows are copied
// into them.
const size_t kBufferSize = size_t(1) << 18;

// Besides its fixed part, its label and its letters, a row holds two numbers
// of at most 20 digits, two column separators, the colour switches and the
// line end: fewer than this many bytes.
const size_t kRowExtra = 96;

// The fixed part of a row (n_b, three column separators, the strand's
// letters, escaped, and the frequency) is copied as one block of this size,
// a copy of known length, whenever it fits; it does for strands of up to 16
// letters.
const size_t kFixedBlock = 96;
// With a 10-digit n_b, three 5-byte separators, 16 letters all escaped and a 20-digit frequency
// the sum is 77 bytes. A longer separator has to be entered here as well.
static_assert(10 + 3 * 5 + 2 * 16 + 20 <= kFixedBlock, "the fixed part of a row fits its block");

// The column order is fixed in three places: these two headers, BeginGroup for the first three
// columns, and both row writers for the rest.
const char kHeaderText[] = "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n";
const char kHeaderRtf[] =
    "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
    "self-comp\\par\n";

bool IsRtfSpecial(char c) { return c == '{' || c == '}' || c == '\\'; }

bool HoldsRtfSpecial(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (IsRtfSpecial(text[i])) return true;
    }
    return false;
}

// The two digits of v, from 0 to 99, start at index 2 * v: 42 is copied from index 84. Values
// below 10 keep their leading zero, which the inner pairs of a longer number need.
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of value at p, written in place; returns the end.
char* PutDigits(char* p, uint64_t value) {
    if (value < 10) {
        *p = static_cast<char>('0' + value);
        return p + 1;
    }
    if (value < 100) {
        std::memcpy(p, kDigitPairs + 2 * value, 2);
        return p + 2;
    }
    // Counts the digits first, so that they can be filled in from the right at their final place.
    // For 1234567 the quotient 1234 adds 4 to the initial 3, giving 7; the loop then writes 67, 45
    // and 23, and the remaining 1 goes in front.
    size_t n = 3;
    for (uint64_t rest = value / 1000; rest != 0; rest /= 10) ++n;
    char* const end = p + n;
    char* d = end;
    while (value >= 100) {
        d -= 2;
        std::memcpy(d, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(d - 2, kDigitPairs + 2 * value, 2);
    } else {
        d[-1] = static_cast<char>('0' + value);
    }
    return end;
}

char* PutText(char* p, const char* text, size_t length) {
    std::memcpy(p, text, length);
    return p + length;
}

}  // namespace

// The caller provides room for 2 * length bytes, the case where every character is special. No
// terminating zero is written, and the two ranges must not overlap.
char* CopyRtfEscaped(char* out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (IsRtfSpecial(text[i])) *out++ = '\\';
        *out++ = text[i];
    }
    return out;
}

std::string RtfEscaped(const std::string& text) {
    // Sized for the worst case and cut afterwards: "a{b" gets 6 bytes and keeps 4.
    std::string escaped(2 * text.size(), '\0');
    char* end = CopyRtfEscaped(&escaped[0], text.data(), text.size());
    escaped.resize(static_cast<size_t>(end - escaped.data()));
    return escaped;
}

UniquenessTableWriter::UniquenessTableWriter(std::FILE* out, const std::vector<Sequence>& pool,
                                             const std::vector<std::string>& labels, bool rtf,
                                             bool separate)
    : m_out(out),
      m_vecPool(pool),
      m_vecLabels(labels),
      m_rtf(rtf),
      m_separate(separate),
      m_failed(false),
      m_vecBuffer(kBufferSize),
      m_used(0),
      m_nb(0),
      m_self(false) {
    if (m_rtf) {
        // Sequences of bases need no escaping; the few that would are found once.
        m_vecEscapeEntry.resize(pool.size());
        // The flags are a snapshot, and WriteRow relies on them both for escaping and for the
        // space it reserves. The pool's letters must therefore stay unchanged while the writer is
        // in use. In text form the vector stays empty.
        for (size_t k = 0; k < pool.size(); ++k) {
            m_vecEscapeEntry[k] = HoldsRtfSpecial(pool[k].bases.data(), pool[k].bases.size());
        }
    }
}

// The result is dropped here, so a caller who needs to know about a write error calls Flush()
// itself beforehand. The stream must still be open if bytes are pending.
UniquenessTableWriter::~UniquenessTableWriter() { Flush(); }

void UniquenessTableWriter::WriteProlog() {
    if (m_rtf) AppendText(kRtfReportProlog);
}

void UniquenessTableWriter::WriteHeader() {
    AppendText(m_rtf ? kHeaderRtf : kHeaderText);
    if (m_separate) AppendText(m_rtf ? "\\par\n" : "\n");
}

void UniquenessTableWriter::WriteEnd() {
    if (m_rtf) AppendText(kRtfReportEnd);
}

void UniquenessTableWriter::BeginGroup(uint32_t nb, const char* strand, const char* complement,
                                       uint64_t frequency, bool selfComplementary) {
    m_nb = nb;
    m_self = selfComplementary;
    const char* tab = m_rtf ? "\\tab " : "\t";
    const size_t tabLength = m_rtf ? 5 : 1;
    char numbers[24];
    const size_t nbDigits = static_cast<size_t>(PutDigits(numbers, nb) - numbers);
    char frequencyDigits[24];
    const size_t frequencyLength =
        static_cast<size_t>(PutDigits(frequencyDigits, frequency) - frequencyDigits);
    // Upper bound that assumes every letter is escaped. n_b is widened before doubling, so the
    // product is not computed in 32 bits.
    const size_t most = nbDigits + 3 * tabLength + 2 * size_t(nb) + frequencyLength;
    auto build = [&](FixedPart& fixed, const char* letters) {
        // At least a whole block, because WriteRow copies kFixedBlock bytes even when fewer are in
        // use. The storage only grows and is reused from group to group.
        if (fixed.text.size() < std::max(most, kFixedBlock)) fixed.text.resize(std::max(most, kFixedBlock));
        char* p = fixed.text.data();
        p = PutText(p, numbers, nbDigits);
        p = PutText(p, tab, tabLength);
        p = m_rtf ? CopyRtfEscaped(p, letters, nb) : PutText(p, letters, nb);
        p = PutText(p, tab, tabLength);
        p = PutText(p, frequencyDigits, frequencyLength);
        p = PutText(p, tab, tabLength);
        fixed.length = static_cast<size_t>(p - fixed.text.data());
    };
    build(m_strandFixed, strand);
    // For a self-complementary strand the complement's part keeps whatever an earlier group left
    // in it, which is why such a group must have no complement rows.
    if (!selfComplementary) build(m_complementFixed, complement);
}

void UniquenessTableWriter::EndGroup() {
    if (m_separate) AppendText(m_rtf ? "\\par\n" : "\n");
}

// A count of 0 skips its loop, so the matching array pointer is not read.
void UniquenessTableWriter::WriteGroup(uint32_t nb, const char* strand, const char* complement,
                                       uint64_t frequency, bool selfComplementary,
                                       const UniquenessOccurrence* strandRows, size_t strandCount,
                                       const UniquenessOccurrence* complementRows,
                                       size_t complementCount) {
    BeginGroup(nb, strand, complement, frequency, selfComplementary);
    for (size_t i = 0; i < strandCount; ++i) WriteRow(false, strandRows[i]);
    for (size_t i = 0; i < complementCount; ++i) WriteRow(true, complementRows[i]);
    EndGroup();
}

// row.sequence must be a valid index into the pool, as the look-up does no range check.
void UniquenessTableWriter::WriteRow(bool complement, const UniquenessOccurrence& row) {
    const std::string& letters = m_vecPool[row.sequence].bases;
    WriteRow(complement, row.sequence, row.position, letters.data(), letters.size());
}

// A number outside the flags gives false, which also covers text form, where there are none.
bool UniquenessTableWriter::EscapeLetters(uint64_t sequence) const {
    return sequence < m_vecEscapeEntry.size() && m_vecEscapeEntry[sequence] != 0;
}

void UniquenessTableWriter::WriteRow(bool complement, uint64_t sequence, uint64_t position,
                                     const char* letters, size_t length) {
    const FixedPart& fixed = complement ? m_complementFixed : m_strandFixed;
    const bool yes = !complement && m_self;
    const std::string* label = nullptr;
    if (!m_vecLabels.empty() && sequence < m_vecLabels.size()) label = &m_vecLabels[sequence];
    const bool escapeLetters = m_rtf && EscapeLetters(sequence);
    const size_t labelBytes = label == nullptr ? 0 : label->size() * (m_rtf ? 2 : 1);
    // Counts the full block even for a short fixed part, since the copy below writes that many
    // bytes into the buffer.
    const size_t fixedBytes = std::max(fixed.length, kFixedBlock);
    // One check for the whole row lets the code below write through a bare pointer. Any piece
    // added to a row must be covered by this sum; in RTF the parts under kRowExtra take at most 40
    // digits, 20 bytes of separators and colour switches, and 13 for the line end.
    const size_t most = fixedBytes + labelBytes + length * (escapeLetters ? 2 : 1) + kRowExtra;
    if (!Reserve(most)) {
        WriteLongRow(fixed, sequence, position, letters, length, escapeLetters, yes);
        return;
    }
    char* p = m_vecBuffer.data() + m_used;
    if (fixed.length <= kFixedBlock) {
        std::memcpy(p, fixed.text.data(), kFixedBlock);  // the bytes behind its length are written over
    } else {
        std::memcpy(p, fixed.text.data(), fixed.length);
    }
    p += fixed.length;
    if (m_rtf) {
        p = label != nullptr ? CopyRtfEscaped(p, label->data(), label->size())
                             : PutDigits(p, sequence);
        p = PutText(p, "\\tab ", 5);
        p = PutDigits(p, position);
        p = PutText(p, "\\tab ", 5);
        // The occurrence in red (\cf1), the rest in black (\cf2).
        const size_t start = position < length ? static_cast<size_t>(position) : length;
        // Clips the coloured stretch to the sequence: with length 10 and n_b 5, position 3 gives 3
        // to 8, but position 7 gives 7 to 10. Since start is at most length, the subtraction
        // cannot wrap.
        const size_t end = m_nb < length - start ? start + m_nb : length;
        auto put = [&](const char* text, size_t n) {
            p = escapeLetters ? CopyRtfEscaped(p, text, n) : PutText(p, text, n);
        };
        put(letters, start);
        p = PutText(p, "\\cf1 ", 5);
        put(letters + start, end - start);
        p = PutText(p, "\\cf2 ", 5);
        put(letters + end, length - end);
        p = yes ? PutText(p, "\\tab yes\\par\n", 13) : PutText(p, "\\tab no\\par\n", 12);
    } else {
        p = label != nullptr ? PutText(p, label->data(), label->size()) : PutDigits(p, sequence);
        *p++ = '\t';
        p = PutDigits(p, position);
        *p++ = '\t';
        p = PutText(p, letters, length);
        p = yes ? PutText(p, "\tyes\n", 5) : PutText(p, "\tno\n", 4);
    }
    m_used = static_cast<size_t>(p - m_vecBuffer.data());
}

// Must yield the same bytes as WriteRow, so a change to the row format belongs in both. Each
// Append checks space for its own piece, and so only the pieces have to fit, not the row.
void UniquenessTableWriter::WriteLongRow(const FixedPart& fixed, uint64_t sequence,
                                         uint64_t position, const char* letters, size_t length,
                                         bool escapeLetters, bool yes) {
    char digits[24];
    auto number = [&](uint64_t value) {
        Append(digits, static_cast<size_t>(PutDigits(digits, value) - digits));
    };
    auto lettersOut = [&](const char* text, size_t n) {
        if (escapeLetters) {
            AppendInputText(text, n);
        } else {
            Append(text, n);
        }
    };
    const char* tab = m_rtf ? "\\tab " : "\t";
    const size_t tabLength = m_rtf ? 5 : 1;
    Append(fixed.text.data(), fixed.length);
    if (!m_vecLabels.empty() && sequence < m_vecLabels.size()) {
        AppendInputText(m_vecLabels[sequence].data(), m_vecLabels[sequence].size());
    } else {
        number(sequence);
    }
    Append(tab, tabLength);
    number(position);
    Append(tab, tabLength);
    if (m_rtf) {
        const size_t start = position < length ? static_cast<size_t>(position) : length;
        const size_t end = m_nb < length - start ? start + m_nb : length;
        lettersOut(letters, start);
        Append("\\cf1 ", 5);
        lettersOut(letters + start, end - start);
        Append("\\cf2 ", 5);
        lettersOut(letters + end, length - end);
        AppendText(yes ? "\\tab yes\\par\n" : "\\tab no\\par\n");
    } else {
        Append(letters, length);
        AppendText(yes ? "\tyes\n" : "\tno\n");
    }
}

bool UniquenessTableWriter::Reserve(size_t length) {
    if (m_used + length <= m_vecBuffer.size()) return true;
    // Emptying the buffer even when the request turns out too large keeps the order: Append then
    // writes directly to the stream, behind everything collected earlier.
    Flush();
    return length <= m_vecBuffer.size();
}

void UniquenessTableWriter::Append(const char* text, size_t length) {
    if (Reserve(length)) {
        std::memcpy(m_vecBuffer.data() + m_used, text, length);
        m_used += length;
        return;
    }
    // Longer than the whole buffer (a very long sequence): straight to the stream.
    if (std::fwrite(text, 1, length, m_out) != length) m_failed = true;
}

void UniquenessTableWriter::AppendText(const char* text) { Append(text, std::strlen(text)); }

void UniquenessTableWriter::AppendInputText(const char* text, size_t length) {
    if (!m_rtf) {
        Append(text, length);
        return;
    }
    // Runs without special characters as they stand, each special one escaped.
    size_t from = 0;
    // For "A{B" this appends "A", then the escaped brace, and the call after the loop adds "B".
    for (size_t i = 0; i < length; ++i) {
        if (!IsRtfSpecial(text[i])) continue;
        Append(text + from, i - from);
        const char escaped[2] = {'\\', text[i]};
        Append(escaped, 2);
        from = i + 1;
    }
    Append(text + from, length - from);
}

bool UniquenessTableWriter::Flush() {
    if (m_used != 0) {
        if (std::fwrite(m_vecBuffer.data(), 1, m_used, m_out) != m_used) m_failed = true;
        // Reset after a failed write too, so the buffer is free again and no byte is sent twice.
        // m_failed is not cleared, and later calls keep returning false.
        m_used = 0;
    }
    return !m_failed;
}

/*
 * Formats rows of a table as tab-separated text or RTF and gathers them in a buffer of fixed size
 * in front of a stdio stream. A row first asks for room for its largest possible size; if that is
 * granted, its pieces are copied without further checks, otherwise each piece takes the checked
 * path on its own. Bytes keep their order because the buffer is emptied before anything goes
 * straight to the stream. A short write sets a flag that stays set and shows in the result of
 * later flushes.
 */
#include "generator/uniqueness_table.h"

#include <cstring>
#include <string>

// The extern declarations in the header give both frame strings external linkage; without them,
// const arrays would be local to this file. The empty first entry of the colour table takes index
// 0, so red becomes 1 and black 2.
const char kRtfReportProlog[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
    "\\f0\\fs24\n";
const char kRtfReportEnd[] = "\\par }\n";

namespace {

// Bytes collected before they are handed to the stream.
const size_t kBufferSize = size_t(1) << 22;

// Both headers name the seven columns in the order in which WriteRow emits them, so a change of
// columns touches all three places.
const char kHeaderText[] = "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n";
const char kHeaderRtf[] =
    "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
    "self-comp\\par\n";

}  // namespace

// The buffer gets its full size here, so its size() is the capacity throughout and m_used alone
// tells how much is filled.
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
      m_used(0) {}

// The result of this last flush is lost, so call Flush() beforehand to learn of a write error. The
// stream must still be open here and is not closed.
UniquenessTableWriter::~UniquenessTableWriter() { Flush(); }

void UniquenessTableWriter::WriteProlog() {
    if (m_rtf) AppendText(kRtfReportProlog);
}

void UniquenessTableWriter::WriteHeader() {
    AppendText(m_rtf ? kHeaderRtf : kHeaderText);
    if (m_separate) AppendText(m_rtf ? "\\par\n" : "\n");
}

void UniquenessTableWriter::WriteGroup(uint32_t nb, const char* strand, const char* complement,
                                       uint32_t frequency, bool selfComplementary,
                                       const UniquenessOccurrence* strandRows, size_t strandCount,
                                       const UniquenessOccurrence* complementRows,
                                       size_t complementCount) {
    for (size_t i = 0; i < strandCount; ++i)
        WriteRow(nb, strand, frequency, strandRows[i], selfComplementary);
    for (size_t i = 0; i < complementCount; ++i)
        WriteRow(nb, complement, frequency, complementRows[i], false);
    if (m_separate) AppendText(m_rtf ? "\\par\n" : "\n");
}

void UniquenessTableWriter::WriteEnd() {
    if (m_rtf) AppendText(kRtfReportEnd);
}

void UniquenessTableWriter::WriteRow(uint32_t nb, const char* strand, uint32_t frequency,
                                     const UniquenessOccurrence& row, bool selfComp) {
    const char* tab = m_rtf ? "\\tab " : "\t";
    const size_t tabLength = m_rtf ? 5 : 1;
    // The index is not checked: row.sequence must lie inside the pool, even though the label
    // lookup below tolerates a number beyond its list.
    const std::string& letters = m_vecPool[row.sequence].bases;
    const std::string* label = nullptr;
    if (!m_vecLabels.empty() && row.sequence < m_vecLabels.size())
        label = &m_vecLabels[row.sequence];
    // Numbers, tabs, colour switches and the line end take less than 100 bytes.
    const size_t most = nb + letters.size() + (label != nullptr ? label->size() : 0) + 100;
    // Writes through Put when the row fits the buffer, else through Append.
    const bool direct = Reserve(most);
    // In RTF the fixed parts take at most 88 bytes: four numbers of up to ten digits (40), five
    // tabs (25), two colour switches (10) and the line end (13).
    auto put = [&](const char* text, size_t length) {
        if (direct) {
            Put(text, length);
        } else {
            Append(text, length);
        }
    };
    auto number = [&](uint32_t value) {
        if (direct) {
            PutNumber(value);
        } else {
            const std::string digits = std::to_string(value);
            Append(digits.data(), digits.size());
        }
    };
    number(nb);
    put(tab, tabLength);
    // Exactly nb bytes are read, so the strand needs no terminating zero.
    put(strand, nb);
    put(tab, tabLength);
    number(frequency);
    put(tab, tabLength);
    if (label != nullptr) {
        put(label->data(), label->size());
    } else {
        number(row.sequence);
    }
    put(tab, tabLength);
    number(row.position);
    put(tab, tabLength);
    if (m_rtf) {
        // The occurrence in red (\cf1), the rest in black (\cf2).
        const size_t start = row.position < letters.size() ? row.position : letters.size();
        // Both ends are clamped to the sequence: with 10 letters, nb 4 and position 8, letters 8
        // and 9 turn red; position 12 gives an empty red part.
        const size_t end = start + nb < letters.size() ? start + nb : letters.size();
        put(letters.data(), start);
        put("\\cf1 ", 5);
        put(letters.data() + start, end - start);
        put("\\cf2 ", 5);
        put(letters.data() + end, letters.size() - end);
        if (selfComp) {
            put("\\tab yes\\par\n", 13);
        } else {
            put("\\tab no\\par\n", 12);
        }
    } else {
        put(letters.data(), letters.size());
        if (selfComp) {
            put("\tyes\n", 5);
        } else {
            put("\tno\n", 4);
        }
    }
}

// The flush happens even when the length can never fit, which lets Append write directly
// afterwards without overtaking buffered bytes.
bool UniquenessTableWriter::Reserve(size_t length) {
    if (m_used + length <= m_vecBuffer.size()) return true;
    Flush();
    return length <= m_vecBuffer.size();
}

void UniquenessTableWriter::Put(const char* text, size_t length) {
    std::memcpy(m_vecBuffer.data() + m_used, text, length);
    m_used += length;
}

// Digits are filled in from the right: 307 puts 7, 0, 3 at indices 9, 8, 7 and copies three bytes
// from index 7. Ten places hold the largest value, 4294967295, and the do-while makes 0 come out
// as one digit.
void UniquenessTableWriter::PutNumber(uint32_t value) {
    char digits[10];
    size_t n = 0;
    do {
        digits[sizeof(digits) - 1 - n] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++n;
    } while (value != 0);
    Put(digits + sizeof(digits) - n, n);
}

void UniquenessTableWriter::Append(const char* text, size_t length) {
    if (Reserve(length)) {
        Put(text, length);
        return;
    }
    // Longer than the whole buffer (a very long sequence): straight to the stream.
    if (std::fwrite(text, 1, length, m_out) != length) m_failed = true;
}

void UniquenessTableWriter::AppendText(const char* text) { Append(text, std::strlen(text)); }

// The buffer counts as empty even after a failed write, so its bytes are not sent again.
bool UniquenessTableWriter::Flush() {
    if (m_used != 0) {
        if (std::fwrite(m_vecBuffer.data(), 1, m_used, m_out) != m_used) m_failed = true;
        m_used = 0;
    }
    return !m_failed;
}

#include "generator/uniqueness_table.h"

#include <cstring>

const char kRtfReportProlog[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
    "\\f0\\fs24\n";
const char kRtfReportEnd[] = "\\par }\n";

namespace {

// Bytes collected before they are handed to the stream.
const size_t kBufferSize = size_t(1) << 22;

const char kHeaderText[] = "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n";
const char kHeaderRtf[] =
    "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
    "self-comp\\par\n";

}  // namespace

UniquenessTableWriter::UniquenessTableWriter(std::FILE* out, const std::vector<Sequence>& pool,
                                             const std::vector<std::string>& labels, bool rtf,
                                             bool separate)
    : m_out(out),
      m_vecPool(pool),
      m_vecLabels(labels),
      m_rtf(rtf),
      m_separate(separate),
      m_failed(false) {
    m_buffer.reserve(kBufferSize + 4096);
}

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
    AppendNumber(nb);
    Append(tab, tabLength);
    Append(strand, nb);
    Append(tab, tabLength);
    AppendNumber(frequency);
    Append(tab, tabLength);
    if (!m_vecLabels.empty() && row.sequence < m_vecLabels.size()) {
        const std::string& label = m_vecLabels[row.sequence];
        Append(label.data(), label.size());
    } else {
        AppendNumber(row.sequence);
    }
    Append(tab, tabLength);
    AppendNumber(row.position);
    Append(tab, tabLength);
    const std::string& letters = m_vecPool[row.sequence].bases;
    if (m_rtf) {
        // The occurrence in red (\cf1), the rest in black (\cf2).
        const size_t start = row.position < letters.size() ? row.position : letters.size();
        const size_t end = start + nb < letters.size() ? start + nb : letters.size();
        Append(letters.data(), start);
        Append("\\cf1 ", 5);
        Append(letters.data() + start, end - start);
        Append("\\cf2 ", 5);
        Append(letters.data() + end, letters.size() - end);
    } else {
        Append(letters.data(), letters.size());
    }
    if (m_rtf) {
        AppendText(selfComp ? "\\tab yes\\par\n" : "\\tab no\\par\n");
    } else {
        AppendText(selfComp ? "\tyes\n" : "\tno\n");
    }
}

void UniquenessTableWriter::Append(const char* text, size_t length) {
    if (length >= kBufferSize) {
        // A very long sequence goes to the stream directly instead of
        // growing the buffer.
        Flush();
        if (std::fwrite(text, 1, length, m_out) != length) m_failed = true;
        return;
    }
    m_buffer.append(text, length);
    if (m_buffer.size() >= kBufferSize) Flush();
}

void UniquenessTableWriter::AppendText(const char* text) { Append(text, std::strlen(text)); }

void UniquenessTableWriter::AppendNumber(uint32_t value) {
    char digits[10];
    size_t n = 0;
    do {
        digits[sizeof(digits) - 1 - n] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++n;
    } while (value != 0);
    Append(digits + sizeof(digits) - n, n);
}

bool UniquenessTableWriter::Flush() {
    if (!m_buffer.empty()) {
        if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
    return !m_failed;
}

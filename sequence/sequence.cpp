/*
 * Holds a sequence's letters exactly as given and derives cleaned, lower-cased, compared and
 * complemented forms from them. The type is fixed by the constructors and survives every
 * assignment here; it selects the alphabet in cleaning and in the concreteness test, and the
 * pairing of A, T and U in complements. Nothing is checked on construction, so foreign letters
 * stay until Clean drops them, while ComplementBase turns them into N. The set-based scans and
 * filters all go through InSet, which is case-sensitive, so the alphabets list both cases.
 */
#include "sequence/sequence.h"

#include <cstring>
#include <utility>

#include "sequence/base_codes.h"

const char* const kAlphabetDNA = "acgtACGT";
const char* const kAlphabetRNA = "acguACGU";
const char* const kAlphabetIUPAC = "acgturymkswbdhvACGTURYMKSWBDHV";

namespace {

bool InSet(const char* set, char c) {
    // strchr would also find the terminating zero; a zero letter is never in a set.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

Sequence::Sequence(const int32_t& type) : naType(type) {}

Sequence::Sequence(const Sequence& other) : naType(other.naType), bases(other.bases) {}

Sequence::Sequence(Sequence&& other) noexcept
    : naType(other.naType), bases(std::move(other.bases)) {}

Sequence::Sequence(const std::string& text, const int32_t& type) : naType(type), bases(text) {}

// A null text gives an empty sequence, since building a std::string from a null pointer is
// undefined.
Sequence::Sequence(const char* text, const int32_t& type)
    : naType(type), bases(text != nullptr ? text : "") {}

Sequence::Sequence(uint32_t count, char letter, const int32_t& type)
    : naType(type), bases(count, letter) {}

Sequence::~Sequence() = default;

Sequence& Sequence::operator=(const Sequence& other) {
    if (this != &other) bases = other.bases;
    return *this;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    // The guard keeps the letters on self-assignment, as a string moved onto itself has no
    // specified content.
    if (this != &other) bases = std::move(other.bases);
    return *this;
}

Sequence& Sequence::operator=(const std::string& text) {
    bases = text;
    return *this;
}

Sequence Sequence::operator+(const Sequence& other) const {
    Sequence result(*this);
    result.bases += other.bases;
    return result;
}

Sequence& Sequence::operator+=(const Sequence& other) {
    bases += other.bases;
    return *this;
}

// A len that runs past the end is cut there, and pos == length() gives an empty result. A piece of
// an RNA sequence becomes type 0, so its u then complements to n.
Sequence Sequence::SubSequence(uint32_t pos, uint32_t len) const {
    // std::string::substr throws std::out_of_range for pos > size().
    return Sequence(bases.substr(pos, len), 0);
}

const char* Sequence::c_str() const { return bases.c_str(); }

uint32_t Sequence::length() const { return static_cast<uint32_t>(bases.size()); }

namespace {

// What a read beyond the terminating zero yields. Writing there is outside the
// contract; the letter is reset before each such access, so it reads as zero.
char beyondEnd = '\0';

}  // namespace

char& Sequence::operator[](uint32_t pos) {
    if (pos <= bases.size()) return bases[pos];
    beyondEnd = '\0';
    return beyondEnd;
}

const char& Sequence::operator[](uint32_t pos) const {
    if (pos <= bases.size()) return bases[pos];
    beyondEnd = '\0';
    return beyondEnd;
}

// A pos at or past the end skips the loop and yields kNoPosition.
uint32_t Sequence::find_first_not_of(const char* set, uint32_t pos) const {
    for (size_t i = pos; i < bases.size(); ++i) {
        if (!InSet(set, bases[i])) return static_cast<uint32_t>(i);
    }
    return kNoPosition;
}

uint32_t Sequence::find_last_not_of(const char* set, uint32_t pos) const {
    if (bases.empty()) return kNoPosition;
    // Any pos past the end, kNoPosition included, starts the backward scan at the last letter.
    size_t i = pos < bases.size() ? pos : bases.size() - 1;
    for (;;) {
        if (!InSet(set, bases[i])) return static_cast<uint32_t>(i);
        // Tested before the decrement, because i is unsigned and would wrap below zero.
        if (i == 0) return kNoPosition;
        --i;
    }
}

// The types are not compared, so DNA and RNA with the same letters are equal.
bool Sequence::EqualsIgnoringCase(const Sequence& other) const {
    if (this == &other) return true;
    if (bases.size() != other.bases.size()) return false;
    for (size_t i = 0; i < bases.size(); ++i) {
        if (LowerLetter(bases[i]) != LowerLetter(other.bases[i])) return false;
    }
    return true;
}

std::string Sequence::ToLowerCopy(const std::string& text) const {
    std::string result(text);
    for (char& c : result) c = LowerLetter(c);
    return result;
}

void Sequence::Clean(bool iupac) {
    // The iupac flag overrides the type. N is in none of the alphabets, so it is removed either
    // way.
    const char* alphabet = iupac ? kAlphabetIUPAC : (naType == 1 ? kAlphabetRNA : kAlphabetDNA);
    size_t kept = 0;
    for (size_t i = 0; i < bases.size(); ++i) {
        // Compacts in place: kept never passes i, so no unread letter is overwritten. "AxC-g"
        // becomes "ACg" with kept = 3.
        if (InSet(alphabet, bases[i])) bases[kept++] = bases[i];
    }
    bases.resize(kept);
}

// An empty sequence passes; a t in RNA or a u in DNA fails.
bool Sequence::IsConcrete() const {
    const char* letters = naType == 1 ? "aAcCgGuU" : "aAcCgGtT";
    for (char c : bases) {
        if (!InSet(letters, c)) return false;
    }
    return true;
}

char Sequence::ComplementBase(const char& letter) const {
    const bool rna = naType == 1;
    switch (letter) {
        case 'A': return rna ? 'U' : 'T';
        case 'a': return rna ? 'u' : 't';
        case 'C': return 'G';
        case 'c': return 'g';
        case 'G': return 'C';
        case 'g': return 'c';
        // T in RNA, like U in DNA, has no partner and becomes N, so complementing twice does not
        // restore it.
        case 'T': return rna ? 'N' : 'A';
        case 't': return rna ? 'n' : 'a';
        case 'U': return rna ? 'A' : 'N';
        case 'u': return rna ? 'a' : 'n';
        case 'R': return 'Y';
        case 'r': return 'y';
        case 'Y': return 'R';
        case 'y': return 'r';
        case 'K': return 'M';
        case 'k': return 'm';
        case 'M': return 'K';
        case 'm': return 'k';
        case 'B': return 'V';
        case 'b': return 'v';
        case 'V': return 'B';
        case 'v': return 'b';
        case 'D': return 'H';
        case 'd': return 'h';
        case 'H': return 'D';
        case 'h': return 'd';
        case 'S': return 'S';
        case 's': return 's';
        case 'W': return 'W';
        case 'w': return 'w';
        case 'n': return 'n';
        // Reached by N and every unlisted character, whatever its case; only n stays lower-case.
        default: return 'N';
    }
}

Sequence Sequence::ReverseComplement() const {
    Sequence result(naType);
    result.bases.resize(bases.size());
    const size_t n = bases.size();
    // Reads from the far end while writing forward: DNA "AACg" gives "cGTT".
    for (size_t i = 0; i < n; ++i) result.bases[i] = ComplementBase(bases[n - 1 - i]);
    return result;
}

std::ostream& operator<<(std::ostream& out, const Sequence& sequence) {
    out << sequence.bases;
    return out;
}

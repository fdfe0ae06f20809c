// The scanner of the Morvel design language: turns the text of a design file
// into the parser's tokens, counts lines, owns the success flag of the parse and
// writes every diagnostic of the language as an error line with the line number.
#ifndef LANGUAGE_MVL_LEXER_H
#define LANGUAGE_MVL_LEXER_H

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "mvl_grammar.h"  // generated: the value slot MVLSTYPE and the token codes

class MVLLexer {
public:
    // The buffer holds the current token and the text behind it; a token of
    // kBufferSize - 2 characters or more does not fit and ends the process.
    static constexpr int32_t kBufferSize = 16384;
    // The most characters one refill reads.
    static constexpr int32_t kReadSize = 8192;

    enum StartCondition { kInitial, kComment, kMask };

    // Reads `input` (standard input when null) and writes the unused echo to
    // `output` (standard output when null); both are bound by the first yylex.
    explicit MVLLexer(std::istream* input = nullptr, std::ostream* output = nullptr);
    virtual ~MVLLexer();
    MVLLexer(const MVLLexer&) = delete;
    MVLLexer& operator=(const MVLLexer&) = delete;

    // The next token code (0 at the end of input, on this and every later
    // call). A token with a value stores it into *value: INTEGER an integer,
    // REAL a double, IDENTIFIER, STRING and NA_KIND a new text that the caller
    // owns. Other tokens leave *value as it was.
    int yylex(MVLSTYPE* value);

    // Writes "<program>: Error: <message>[  <detail>]  in line <n>\n" to
    // standard error and clears the success flag.
    void ReportError(const char* message, const char* detail);
    bool Succeeded() const { return m_bSucceeded; }
    int32_t LineNumber() const { return m_nLine; }
    // The number of characters read from the input so far.
    uint64_t CharactersRead() const { return m_nCharactersRead; }
    // Line number 1 and success flag set, as after construction.
    void ResetErrorState();

protected:
    // Writes the current token to the output stream (no rule echoes).
    virtual void LexerOutput(const char* text, int32_t length);
    // Reads at most `maximum` characters into `buffer`; `count` receives the
    // number read, 0 at the end of input, negative on failure. A carriage
    // return directly before a line feed is part of the line end and dropped.
    virtual void LexerInput(char* buffer, int32_t& count, int32_t maximum);
    // Fatal scanner failure: the message and a line feed on standard error,
    // then exit status 1.
    virtual void LexerError(const char* message);
    // 1: there is no further input after the end of the current stream.
    virtual int yywrap();

private:
    enum EndOfInput { kNotSeen, kPending };

    void Initialize();
    // The character at `offset` from the start of the current token, read on
    // demand; -1 when the input ends before it.
    int Peek(int32_t offset);
    // Moves the current token to the front of the buffer and reads more input.
    bool Refill();
    // Makes the first `length` characters from the token start the current token.
    void Accept(int32_t length);
    void CountLine();
    // A run of blanks and tabs, or a line feed (counted), in normal text and in
    // a mask; false for any other character.
    bool SkipSpace(int c);
    int ScanInitial(MVLSTYPE* value, bool& produced);
    int ScanNumber(MVLSTYPE* value);
    void ScanComment();
    int ScanMask(MVLSTYPE* value, bool& produced);
    void IllegalCharacter();

    // Scanning state.
    std::unique_ptr<char[]> m_buffer;  // kBufferSize characters plus two end markers
    int32_t m_nChars;                  // characters in the buffer
    int32_t m_nTokenStart;             // first character of the current token
    int32_t m_nTokenLength;            // length of the current token
    bool m_bInit;                      // set until the first yylex
    StartCondition m_start;
    EndOfInput m_endOfInput;
    std::istream* m_pInput;
    std::ostream* m_pOutput;
    uint64_t m_nCharactersRead;

    int32_t m_nLine;     // 1 after construction
    bool m_bSucceeded;   // cleared by every diagnostic
};

#endif

// The console error line, the trace sink and the clock seed.
#ifndef SEQUENCE_CONSOLE_H
#define SEQUENCE_CONSOLE_H

#include <cstdint>
#include <string>

// The running program's own name; empty until main assigns it.
extern std::string programName;

// Writes "<program>: Error: <message>[  <detail>]\n" to standard error and
// flushes it. A null detail writes no trailing blanks.
void PrintError(const char* message, const char* detail);

// The trace sink: receives progress texts, failure reasons and dumps with a
// level, and discards them.
void Trace(const std::string& message, const int32_t& level);

// The current calendar time in whole seconds, as a 32-bit signed integer.
int32_t TimeSeed();

#endif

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

// The exit status after a help text: 0, or 1 with the error line "could not
// write output" when standard output could not take it (a full disk), so a
// lost help text is not reported as a success.
int HelpExitStatus();

// Runs a program's work and returns its exit status. When memory runs out on
// the way (an allocation fails, or a container would outgrow what memory can
// hold), the output written so far is flushed and the run ends with the error
// line `message` and status 1 instead of an abort.
int RunGuardingMemory(int (*work)(int, char**), int argc, char** argv,
                      const char* message = "out of memory");

// The trace sink: receives progress texts, failure reasons and dumps with a
// level, and discards them.
void Trace(const std::string& message, const int32_t& level);

// The current calendar time in whole seconds, as a 32-bit signed integer.
int32_t TimeSeed();

#endif
